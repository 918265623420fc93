#include "External/libraries/HXUI/Widgets/TBBreadCrumbNavigationBar.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(TBBreadCrumbNavigationBar, "TBBreadCrumbNavigationBar", ui::View, c) {
    c.factory();
    c.setter("setCapitalise:", &TBBreadCrumbNavigationBar::setCapitalise);
    c.setter("setItemMaxWidth:", &TBBreadCrumbNavigationBar::setItemMaxWidth);
}

namespace {

gfx::Image::Ptr stretchLastColumn(const gfx::Image::Ptr& image, bool fullHeightTopCap) {
    if (!image) return nullptr;
    const gfx::Size s = image->size();
    return image->stretchable(int(s.width) - 1, fullHeightTopCap ? int(s.height) : 0);
}

double breadCrumbNavigationBarImageHeight(const ui::ImageView& view) {
    return view.image() ? view.image()->size().height : 0;
}

template <class T> bool contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

TBBreadCrumbNavigationBar::TBBreadCrumbNavigationBar(gfx::Rect frame) : View(frame) {
    const bool seven = DeviceType::is7OrHigher();
    titleInset_ = {seven ? 0.0 : 5.0, 0, 0, 0};
    rootTitleInset_ = {seven ? 2.0 : 5.0, 0, 0, 0};
    setClipsToBounds(true);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleWidth |
                        ui::ViewAutoresizingFlexibleRightMargin);
    setAutoresizesSubviews(true);
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);

    backgroundView_ = std::make_shared<ui::ImageView>(bounds());
    backgroundView_->setImage(stretchLastColumn(gfx::Image::named("TBBreadCrumbNavigationBar.png"), true));
    backgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(backgroundView_);

    containerView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, frame.width(), frame.height()));
    containerView_->setBackgroundColor(gfx::Color::clear());
    containerView_->setOpaque(false);
    containerView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(containerView_);

    startCapImageView_ =
        std::make_shared<ui::ImageView>(stretchLastColumn(gfx::Image::named("TBBreadCrumbTrailLeft.png"), false));
    endCapImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("TBBreadCrumbTrailRight.png"));
    containerView_->addSubview(startCapImageView_);
    containerView_->addSubview(endCapImageView_);
    trailSeparatorImage_ = gfx::Image::named("TBBreadCrumbTrailSeparator.png");
}

TBBreadCrumbNavigationBar::~TBBreadCrumbNavigationBar() = default;

std::shared_ptr<TBBreadcrumbItem> TBBreadCrumbNavigationBar::buttonWithNavigationItem(const ItemPtr& item) {
    auto button = std::make_shared<TBBreadcrumbItem>(gfx::Rect());
    button->setNavigationItem(item);
    button->setContentEdgeInsets({0, 0, 0, 8});
    button->setTitleEdgeInsets({0, 7, 0, 7});
    auto self = sharedSelf<TBBreadCrumbNavigationBar>();
    if (self)
        button->addTarget(fnd::TargetAction(self, "actionButtonPressed:", &TBBreadCrumbNavigationBar::actionButtonPressed),
                          ui::ControlEventTouchUpInside);

    const std::string& title = item ? item->title() : std::string();
    // The cloud's name is a brand and keeps its own case.
    const std::string shown = (capitalise_ && title != "iCloud") ? fnd::text::uppercaseString(title) : title;
    button->setTitle(shown, ui::ControlStateNormal);
    button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    if (font_) {
        button->titleLabel()->setFont(font_);
        button->setTitleEdgeInsets(titleInset_);
    } else {
        TBFontManager::sharedInstance()->applyControlFontForButton(*button);
    }
    if (textColor_) button->setTitleColor(*textColor_, ui::ControlStateNormal);
    if (textShadowColor_) button->setTitleShadowColor(*textShadowColor_, ui::ControlStateNormal);
    button->titleLabel()->setShadowOffset(shadowOffset_);

    const double width = std::min(itemMaxWidth_, gfx::measureText(title, *button->titleLabel()->font()).width + 32);
    const gfx::Rect end = endCapImageView_->frame();
    button->setFrame(gfx::Rect(end.maxX() - width, 0, width, bounds().height()));
    button->setAlpha(0);
    insertSubviewAtIndex(button, 1);
    return button;
}

double TBBreadCrumbNavigationBar::trailY() const {
    const double capH = breadCrumbNavigationBarImageHeight(*startCapImageView_);
    return std::floor(paddingTop_ + breadcrumbPaddingTop_ + (breadCrumbNavigationBarImageHeight(*backgroundView_) - capH) * 0.5);
}

void TBBreadCrumbNavigationBar::layoutButtonsInner(bool animated) {
    const std::size_t n = buttons_.size();
    double x = paddingLeft_ + 10;
    const double capH = breadCrumbNavigationBarImageHeight(*startCapImageView_);
    const double y = trailY();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& button = buttons_[i];
        const double w = button->frame().width();
        if (button->superview().get() != containerView_.get()) containerView_->addSubview(button);
        // Each breadcrumb lies on the stretch of trail behind it, so its title sits on its face.
        button->setFrame(RectMakeRounded(x, y, w, capH));
        if (!animated) button->setAlpha(1);
        button->titleLabel()->setAlpha(i + 1 == n ? 1.0 : 0.5);
        button->setTitleEdgeInsets(i == 0 ? rootTitleInset_ : titleInset_);
        containerView_->bringSubviewToFront(button);
        x += w;
    }
    const gfx::Size endSize = endCapImageView_->image() ? endCapImageView_->image()->size() : gfx::Size{};
    endCapImageView_->setFrame(gfx::Rect(x - 13, y, endSize.width, endSize.height));
    startCapImageView_->setFrame(gfx::integral(gfx::Rect(paddingLeft_, y, x - 13 - paddingLeft_, capH)));
    barEndX_ = x;
    layoutContainer();
}

void TBBreadCrumbNavigationBar::layoutButtons(bool animated) {
    const std::size_t n = buttons_.size();
    double x = paddingLeft_ + 10;
    const double y = trailY();
    const double capH = breadCrumbNavigationBarImageHeight(*startCapImageView_);
    const gfx::Size sep = trailSeparatorImage_ ? trailSeparatorImage_->size() : gfx::Size{};
    for (std::size_t i = 1; i < n; ++i) {
        std::shared_ptr<ui::ImageView> separator;
        if (separators_.size() < i) {
            separator = std::make_shared<ui::ImageView>(trailSeparatorImage_);
            if (animated) separator->setAlpha(0);
            containerView_->addSubview(separator);
            separators_.push_back(separator);
        } else {
            separator = separators_[i - 1];
        }
        const double w = buttons_[i - 1]->frame().width();
        separator->setFrame(gfx::Rect(x + w - sep.width, y, sep.width, capH));
        separator->setHidden(false);
        x += w;
    }
    if (!animated) {
        layoutButtonsInner(false);
        return;
    }
    if (!DeviceType::is6OrHigher()) updateTitleColors();
    auto weak = weakSelf<TBBreadCrumbNavigationBar>();
    View::animateWithDuration(
        0.25,
        [this] {
            layoutButtonsInner(true);
            if (DeviceType::is6OrHigher()) updateTitleColors();
        },
        [weak](bool) {
            View::animateWithDuration(0.125, 0.125, 0, [weak] {
                if (auto self = weak.lock()) self->fadeIn();
            });
        });
}

void TBBreadCrumbNavigationBar::updateTitleColors() {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        ui::Label& label = *buttons_[i]->titleLabel();
        const bool last = i + 1 == buttons_.size();
        const auto& color = last ? textColor_ : unselectedTextColor_;
        const auto& shadow = last ? textShadowColor_ : unselectedTextShadowColor_;
        if (color) label.setTextColor(*color);
        if (shadow) label.setShadowColor(*shadow);
    }
}

void TBBreadCrumbNavigationBar::fadeIn() {
    for (const auto& s : separators_) s->setAlpha(1);
    for (const auto& b : buttons_) b->setAlpha(1);
}

void TBBreadCrumbNavigationBar::setItems(const std::vector<ItemPtr>& items, bool animated) {
    for (const auto& b : buttons_) b->removeFromSuperview();
    for (const auto& s : separators_) s->removeFromSuperview();
    items_.clear();
    buttons_.clear();
    separators_.clear();
    for (const auto& item : items) {
        buttons_.push_back(buttonWithNavigationItem(item));
        items_.push_back(item);
        layoutButtons(animated);
    }
}

void TBBreadCrumbNavigationBar::pushNavigationItem(const ItemPtr& item, bool animated) {
    buttons_.push_back(buttonWithNavigationItem(item));
    items_.push_back(item);
    layoutButtons(animated);
}

void TBBreadCrumbNavigationBar::popToNavigationItem(const ItemPtr& item, bool animated) {
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end()) return;
    const std::size_t keep = std::size_t(found - items_.begin()) + 1;
    for (std::size_t i = keep; i < items_.size(); ++i) {
        if (separators_.empty()) break;
        separators_.back()->removeFromSuperview();
        separators_.pop_back();
    }
    std::vector<std::shared_ptr<TBBreadcrumbItem>> remaining, popped;
    for (const auto& b : buttons_) {
        if (contains(std::vector<ItemPtr>(items_.begin(), items_.begin() + long(keep)), b->navigationItem()))
            remaining.push_back(b);
        else
            popped.push_back(b);
    }
    items_.resize(keep);
    buttons_ = std::move(remaining);
    const double oldX = endCapImageView_->frame().minX();
    layoutButtons(animated);
    layoutPopButtons(popped, animated, oldX - endCapImageView_->frame().minX());
}

void TBBreadCrumbNavigationBar::layoutPopButtons(const std::vector<std::shared_ptr<TBBreadcrumbItem>>& popped,
                                                 bool animated, double moveAmount) {
    (void)moveAmount; // popped breadcrumbs vanish where they stand
    for (const auto& b : popped) {
        b->setAlpha(0);
        containerView_->insertSubviewAtIndex(b, 1);
    }
    if (!animated) {
        for (const auto& b : popped) b->removeFromSuperview();
        return;
    }
    View::animateWithDuration(0.1, [] {}, [popped](bool) {
        for (const auto& b : popped) b->removeFromSuperview();
    });
}

void TBBreadCrumbNavigationBar::setAccessoryViews(const Views& views, bool animated) {
    for (const auto& v : views)
        if (!contains(accessoryViews_, v)) addSubview(v);
    for (const auto& v : accessoryViews_)
        if (!contains(views, v)) v->removeFromSuperview();
    accessoryViews_ = views;
    for (const auto& v : accessoryViews_)
        v->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    if (animated) View::animateWithDuration(0.25, [this] { layoutSubviews(); });
    else layoutSubviews();
}

void TBBreadCrumbNavigationBar::setLeftAccessoryViews(const Views& views, bool animated) {
    Views leaving;
    for (const auto& v : views)
        if (!contains(leftAccessoryViews_, v)) addSubview(v);
    for (const auto& v : leftAccessoryViews_)
        if (!contains(views, v)) leaving.push_back(v);
    leftAccessoryViews_ = views;
    if (animated) layoutLeftAccessories();
    auto changes = [this, leaving] {
        layoutLeftAccessories();
        layoutContainer();
        for (const auto& v : leftAccessoryViews_) v->setAlpha(1);
        for (const auto& v : leaving) v->setAlpha(0);
    };
    if (!animated) {
        changes();
        for (const auto& v : leaving) v->removeFromSuperview();
        return;
    }
    View::animateWithDuration(0.25, changes, [leaving](bool) {
        for (const auto& v : leaving) v->removeFromSuperview();
    });
}

void TBBreadCrumbNavigationBar::fadeNavigationControls() {
    for (const auto& b : buttons_) {
        b->setAlpha(0);
        b->setEnabled(false);
    }
    for (const auto& s : separators_) s->setAlpha(0);
    startCapImageView_->setAlpha(0);
    endCapImageView_->setAlpha(0);
}

void TBBreadCrumbNavigationBar::showNavigationControls() {
    for (const auto& b : buttons_) {
        b->setAlpha(1);
        b->setEnabled(true);
    }
    for (const auto& s : separators_) s->setAlpha(1);
    startCapImageView_->setAlpha(1);
    endCapImageView_->setAlpha(1);
}

void TBBreadCrumbNavigationBar::setNavBarImage(const gfx::Image::Ptr& image) {
    if (!image) {
        backgroundView_->setImage(nullptr);
        return;
    }
    const double half = std::trunc(image->size().width / 2);
    backgroundView_->setImage(image->resizable({0, half, 0, 0}));
}

void TBBreadCrumbNavigationBar::setTrailLeftImage(const gfx::Image::Ptr& image) {
    startCapImageView_->setImage(stretchLastColumn(image, false));
}

void TBBreadCrumbNavigationBar::setTrailRightImage(const gfx::Image::Ptr& image) {
    endCapImageView_->setImage(image);
}

void TBBreadCrumbNavigationBar::setTrailSeparatorImage(const gfx::Image::Ptr& image) {
    trailSeparatorImage_ = image;
    for (const auto& s : separators_) s->setImage(image);
}

void TBBreadCrumbNavigationBar::setTextColor(std::optional<gfx::Color> color) {
    textColor_ = std::move(color);
    for (const auto& b : buttons_) {
        b->setTitleColor(textColor_, ui::ControlStateNormal);
        if (textColor_) b->titleLabel()->setTextColor(*textColor_);
    }
}

void TBBreadCrumbNavigationBar::setTextShadowColor(std::optional<gfx::Color> color) {
    textShadowColor_ = std::move(color);
    for (const auto& b : buttons_) {
        b->setTitleShadowColor(textShadowColor_, ui::ControlStateNormal);
        b->titleLabel()->setShadowColor(textShadowColor_);
    }
}

void TBBreadCrumbNavigationBar::actionButtonPressed(TBBreadcrumbItem* button) {
    if (!button) return;
    if (auto d = delegate()) d->breadcrumbSelectedNavigationItem(button->navigationItem());
}

void TBBreadCrumbNavigationBar::layoutSubviews() {
    backgroundView_->setFrame(bounds());
    layoutLeftAccessories();
    layoutRightAccessories();
    layoutContainer();
}

void TBBreadCrumbNavigationBar::layoutLeftAccessories() {
    const double h = bounds().height();
    double x = leftAccessoryViews_.empty() ? 0 : paddingLeft_ + 3;
    for (const auto& v : leftAccessoryViews_) {
        const gfx::Size s = v->frame().size;
        v->setFrame(RectMakeRounded(x, paddingTop_ + std::floor((h - s.height - paddingTop_) * 0.5), s.width, s.height));
        x += s.width;
    }
    leftAccessoryViewsWidth_ = x - 2;
}

void TBBreadCrumbNavigationBar::layoutRightAccessories() {
    const gfx::Rect b = bounds();
    double cursor = b.width() - accessoryRightBuffer_;
    accessoryViewsWidth_ = paddingLeft_;
    for (auto it = accessoryViews_.rbegin(); it != accessoryViews_.rend(); ++it) {
        const auto& v = *it;
        const gfx::Size s = v->frame().size;
        v->setFrame(RectMakeRounded(cursor - s.width - paddingLeft_,
                                    paddingTop_ + std::floor((b.height() - s.height - paddingTop_) * 0.5), s.width,
                                    s.height));
        if (!v->isHidden()) accessoryViewsWidth_ += s.width + accessorySpacing_;
        cursor -= s.width + paddingLeft_ + accessorySpacing_;
    }
    barMaxWidth_ = int(std::trunc(b.width() - paddingLeft_ - accessoryViewsWidth_));
}

void TBBreadCrumbNavigationBar::layoutContainer() {
    containerViewX_ = barEndX_ > barMaxWidth_ ? int(std::trunc(-(barEndX_ - barMaxWidth_))) : 0;
    if (!leftAccessoryViews_.empty()) containerViewX_ = int(std::trunc(containerViewX_ + leftAccessoryViewsWidth_));
    containerView_->setFrame(gfx::Rect(containerViewX_, 0, bounds().width(), bounds().height()));
}
