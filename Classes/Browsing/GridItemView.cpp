#include "Classes/Browsing/GridItemView.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/Widgets/TBActivityIndicatorView.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>
#include <cstdlib>

FND_DEFINE_CLASS(GridItemView, "GridItemView", ui::View, c) {
    c.factory();
    c.setter("setFrameRect:", &GridItemView::setFrameRect);
    c.setter("setFrameContentRect:", &GridItemView::setFrameContentRect);
    c.setter("setFrameImage:", &GridItemView::setFrameImage);
    c.setter("setTaggedImage:", &GridItemView::setTaggedImage);
    c.setter("setLabelPadding:", &GridItemView::setLabelPadding);
    c.setter("setDurationLabelPadding:", &GridItemView::setDurationLabelPadding);
    c.setter("setCamIconPadding:", &GridItemView::setCamIconPadding);
    c.setter("setWatchedIconPadding:", &GridItemView::setWatchedIconPadding);
    c.setter("setCamImage:", &GridItemView::setCamImage);
    c.setter("setWatchedImage:", &GridItemView::setWatchedImage);
    c.setter("setHalfWatchedImage:", &GridItemView::setHalfWatchedImage);
    c.setter("setNotWatchedImage:", &GridItemView::setNotWatchedImage);
    c.setter("setLabelBackgroundAlpha:", &GridItemView::setLabelBackgroundAlpha);
    c.setter("setLabelBackgroundColor:", &GridItemView::setLabelBackgroundColor);
    c.setter("setLabelTextAlignment:", &GridItemView::setLabelTextAlignment);
    c.setter("setLabelTextColor:", &GridItemView::setLabelTextColor);
    c.setter("setLabelShadowColor:", &GridItemView::setLabelShadowColor);
    c.setter("setLabelShadowOffset:", &GridItemView::setLabelShadowOffset);
    c.setter("setLabelFont:", &GridItemView::setLabelFont);
    c.setter("setLabelNumberOfLines:", &GridItemView::setLabelNumberOfLines);
    c.setter("setDurationLabelTextAlignment:", &GridItemView::setDurationLabelTextAlignment);
    c.setter("setDurationLabelFont:", &GridItemView::setDurationLabelFont);
    c.setter("setDurationLabelTextColor:", &GridItemView::setDurationLabelTextColor);
    c.setter("setDurationLabelShadowColor:", &GridItemView::setDurationLabelShadowColor);
    c.setter("setDurationLabelShadowOffset:", &GridItemView::setDurationLabelShadowOffset);
    c.setter("setTextLabelTextAttributes:", &GridItemView::setTextLabelTextAttributes);
    c.setter("setDurationLabelTextAttributes:", &GridItemView::setDurationLabelTextAttributes);
}

namespace {

constexpr const char* kLongPressSelector = "itemSelectedLongPress";

std::shared_ptr<ui::Label> gridItemMakeLabel() {
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::boldSystemFont(10));
    label->setTextColor(gfx::Color(1, 1, 1));
    label->setHighlightedTextColor(gfx::Color(1, 1, 1));
    label->setBackgroundColor(std::nullopt);
    label->setTextAlignment(ui::TextAlignment::Right);
    return label;
}

gfx::Rect padded(double x, double y, double w, double h, const gfx::Rect& p) {
    return gfx::Rect(x + p.x(), y + p.y(), w + p.width(), h + p.height());
}

} // namespace

GridItemView::GridItemView(gfx::Rect frame) : View(frame) {
    backgroundView_ = std::make_shared<ui::View>();
    backgroundView_->setBackgroundColor(std::nullopt);
    frameView_ = std::make_shared<TBFramedImageView>();
    labelBackgroundView_ = std::make_shared<ui::View>();
    labelBackgroundView_->setBackgroundColor(gfx::Color(0, 0, 0));
    labelBackgroundView_->setAlpha(0);
    labelView_ = gridItemMakeLabel();
    camIconView_ = std::make_shared<ui::ImageView>();
    camIconView_->setContentMode(ui::ViewContentMode::Center);
    camImage_ = gfx::Image::named("cam-icon.png");
    watchedIconView_ = std::make_shared<ui::ImageView>();
    watchedIconView_->setContentMode(ui::ViewContentMode::Center);
    durationLabelView_ = gridItemMakeLabel();
    taggedView_ = std::make_shared<ui::ImageView>();
    taggedView_->setContentMode(ui::ViewContentMode::Center);
    taggedView_->setBackgroundColor(std::nullopt);
    for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{
             backgroundView_, frameView_, labelBackgroundView_, labelView_, camIconView_, watchedIconView_,
             durationLabelView_, taggedView_})
        addSubview(v);
    setTagged(false, false);
    setBackgroundColor(std::nullopt);
}

GridItemView::GridItemView(gfx::Rect frame, std::string reuseIdentifier) : GridItemView(frame) {
    reuseIdentifier_ = std::move(reuseIdentifier);
}

GridItemView::~GridItemView() {
    ignorePress_ = true;
    touchesCancelled_ = true;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kLongPressSelector);
}

double GridItemView::longPressTime() {
    const fnd::Dictionary properties = Relaymark::sharedInstance().applicationProperties();
    auto it = properties.find("longPressTime");
    if (it != properties.end()) {
        const fnd::Value& v = it->second;
        double t = 0;
        if (v.isNumber())
            t = v.doubleValue();
        else if (v.isString())
            t = std::atof(v.stringValue().c_str());
        if (std::isfinite(t) && t > 0.25) return t;
    }
    return kDefaultLongPressTime;
}

std::shared_ptr<ui::ImageView> GridItemView::thumbnailView() const {
    return frameView_->thumbImageView();
}

void GridItemView::setThumbnail(gfx::Image::Ptr thumbnail) {
    thumbnail_ = std::move(thumbnail);
    refreshThumbnail();
}

void GridItemView::refreshThumbnail() {
    frameView_->setImage(thumbnail_);
}

void GridItemView::setDuration(std::optional<std::string> duration) {
    camIconView_->setImage(duration ? camImage_ : nullptr);
    durationLabelView_->setText(duration.value_or(""));
}

void GridItemView::setShowDuration(bool show) {
    durationLabelView_->setHidden(!show);
}

void GridItemView::setWatched(int state) {
    watchedState_ = state;
    hasWatchedState_ = true;
    gfx::Image::Ptr image;
    switch (state) {
    case 99:
        watchedIconView_->setImage(nullptr);
        return;
    case 1:
        image = halfWatchedImage_;
        break;
    case 0:
        image = notWatchedImage_;
        break;
    default:
        image = watchedImage_;
        break;
    }
    if (image) watchedIconView_->setImage(image);
}

void GridItemView::setTagged(bool tagged, bool animated) {
    if (animated)
        ui::View::animateWithDuration(0.2, [&] { taggedView_->setAlpha(tagged ? 1.0 : 0.0); });
    else
        taggedView_->setAlpha(tagged ? 1.0 : 0.0);
}

void GridItemView::setBusy(bool busy) {
    busy_ = busy;
    if (busy && !busyView_) {
        const gfx::Rect f = frameView_->frame();
        const double s = f.height() / 2;
        busyView_ = std::make_shared<TBActivityIndicatorView>(
            gfx::Rect(f.x() + f.width() / 2 - s / 2, f.y() + f.height() / 2 - s / 2, s, s));
        addSubview(busyView_);
        busyView_->startAnimating();
    } else if (!busy && busyView_) {
        busyView_->removeFromSuperview();
        busyView_.reset();
    }
}

void GridItemView::setSelected(bool, bool) {}

// Theme settings ------------------------------------------------------------------------------------

void GridItemView::setFrameRect(const gfx::Rect& rect) {
    frameRect_ = rect;
    setNeedsLayout();
}

void GridItemView::setFrameContentRect(const gfx::Rect& rect) {
    frameContentRect_ = rect;
    frameView_->setContentRect(rect);
}

void GridItemView::setFrameImage(gfx::Image::Ptr image) {
    frameImage_ = image;
    frameView_->setFrameImage(std::move(image));
}

void GridItemView::setTaggedImage(gfx::Image::Ptr image) {
    taggedView_->setImage(std::move(image));
}

void GridItemView::setLabelPadding(const gfx::Rect& padding) {
    labelPadding_ = padding;
    setNeedsLayout();
}

void GridItemView::setDurationLabelPadding(const gfx::Rect& padding) {
    durationLabelPadding_ = padding;
    setNeedsLayout();
}

void GridItemView::setCamIconPadding(const gfx::Rect& padding) {
    camIconPadding_ = padding;
    setNeedsLayout();
}

void GridItemView::setWatchedIconPadding(const gfx::Rect& padding) {
    watchedIconPadding_ = padding;
    setNeedsLayout();
}

void GridItemView::setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a) HXTheme::applyTextAttributes(*a, *labelView_);
}

void GridItemView::setDurationLabelTextAttributes(std::shared_ptr<const HXTextAttributes> a) {
    if (a) HXTheme::applyTextAttributes(*a, *durationLabelView_);
}

// Layout --------------------------------------------------------------------------------------------

void GridItemView::layoutSubviews() {
    View::layoutSubviews();
    layoutGrid();
}

void GridItemView::layoutGrid() {
    if (hasWatchedState_) setWatched(watchedState_);
    const gfx::Rect r = frameRect_;
    backgroundView_->setFrame(r);
    frameView_->setFrame(r);
    taggedView_->setFrame(r);
    labelBackgroundView_->setFrame(
        padded(r.x(), r.y() + r.height() - kLabelBandHeight, r.width(), kLabelBandHeight, labelPadding_));
    const gfx::Rect b = labelBackgroundView_->frame();
    labelView_->setFrame(gfx::Rect(b.x() + 27, b.y() + 1, 40, 10));
    camIconView_->setFrame(padded(b.x() + 2, b.y() + 4, 14, 8, camIconPadding_));
    durationLabelView_->setFrame(padded(b.x(), b.y(), b.width() - 1, b.height(), durationLabelPadding_));
    watchedIconView_->setFrame(padded(b.x() + 1, b.y() + 4, 14, 8, watchedIconPadding_));
}

// Touches -------------------------------------------------------------------------------------------

void GridItemView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    touchesCancelled_ = false;
    std::weak_ptr<GridItemView> weak = sharedSelf<GridItemView>();
    fnd::RunLoop::main().performAfterDelay(longPressTime(), this, kLongPressSelector, fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->itemSelectedLongPress();
    });
    View::touchesBegan(touches, event);
}

void GridItemView::itemSelectedLongPress() {
    if (touchesCancelled_) return;
    ignorePress_ = true;
    if (auto d = delegate()) d->itemSelectedLongPress(*this);
}

void GridItemView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kLongPressSelector);
    if (!ignorePress_ && !touchesCancelled_ && !touches.empty()) {
        const gfx::Point p = touches.front()->locationInView(this);
        const gfx::Rect b = bounds();
        if (p.x >= b.minX() && p.x < b.maxX() && p.y >= b.minY() && p.y < b.maxY())
            if (auto d = delegate()) d->itemSelected(*this);
    }
    ignorePress_ = false;
    View::touchesEnded(touches, event);
}

void GridItemView::touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) {
    cancelTouch();
    View::touchesCancelled(touches, event);
}

void GridItemView::cancelTouch() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kLongPressSelector);
    touchesCancelled_ = true;
}
