#include "Platform/UIKit/NavigationBar.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationBarDrawing.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::NavigationBar, "UINavigationBar", ui::View, c) {
    c.factory();
    c.setter("setBarStyle:", &ui::NavigationBar::setBarStyle);
    c.setter("setTranslucent:", &ui::NavigationBar::setTranslucent);
    c.setter("setTintColor:", &ui::NavigationBar::setTintColor);
    c.setter("setBackgroundImage:forBarMetrics:", &ui::NavigationBar::setBackgroundImage);
    c.setter("setTitleTextAttributes:", &ui::NavigationBar::setTitleTextAttributes);
}

namespace ui {

namespace {

// Items keep to the device's bar inset: tight on the phone, in line with the content on the iPad.
double edgeInset() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad ? look::metric("BarItemInsetPad") : 5;
}
constexpr double kGap = 5;
constexpr double kTitleFontSize = 20;
constexpr double kPromptFontSize = 13;
constexpr double kFadeDuration = 0.3;

} // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    setOpaque(false);
    setAutoresizingMask(ViewAutoresizingFlexibleWidth);
    setContentMode(ViewContentMode::Redraw);
}

NavigationBar::~NavigationBar() {
    for (const auto& item : items_)
        item->bar_.reset();
}

NavigationItem::Ptr NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

NavigationItem::Ptr NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::pushNavigationItem(const NavigationItem::Ptr& item, bool animated) {
    if (!item) return;
    FND_ASSERT(!item->navigationBar(), "A navigation item cannot be pushed onto a second bar");
    if (item->navigationBar()) return;
    auto delegate = delegate_.lock();
    if (delegate && !delegate->navigationBarShouldPushItem(*this, item)) return;
    attach(item);
    items_.push_back(item);
    refresh(animated);
    if (delegate) delegate->navigationBarDidPushItem(*this, item);
}

NavigationItem::Ptr NavigationBar::popNavigationItemAnimated(bool animated) {
    if (items_.size() < 2) return nullptr;
    NavigationItem::Ptr item = items_.back();
    auto delegate = delegate_.lock();
    if (delegate && !delegate->navigationBarShouldPopItem(*this, item)) return nullptr;
    // The delegate may have changed the stack while it was asked.
    if (items_.empty() || items_.back() != item) return nullptr;
    items_.pop_back();
    detach(item);
    refresh(animated);
    if (delegate) delegate->navigationBarDidPopItem(*this, item);
    return item;
}

std::vector<NavigationItem::Ptr> NavigationBar::popToNavigationItem(const NavigationItem::Ptr& item,
                                                                    bool animated) {
    auto it = std::find(items_.begin(), items_.end(), item);
    FND_ASSERT(it != items_.end(), "The navigation item to pop to is not on this bar");
    if (it == items_.end()) return {};
    std::vector<NavigationItem::Ptr> popped(it + 1, items_.end());
    items_.erase(it + 1, items_.end());
    for (const auto& p : popped)
        detach(p);
    if (!popped.empty()) refresh(animated);
    return popped;
}

void NavigationBar::setItems(std::vector<NavigationItem::Ptr> items, bool animated) {
    for (const auto& old : items_)
        detach(old);
    items_.clear();
    for (auto& item : items) {
        if (!item) continue;
        if (auto other = item->navigationBar(); other && other.get() != this) {
            FND_ASSERT(false, "A navigation item cannot be pushed onto a second bar");
            continue;
        }
        attach(item);
        items_.push_back(std::move(item));
    }
    refresh(animated);
}

void NavigationBar::attach(const NavigationItem::Ptr& item) {
    item->bar_ = weakSelf<NavigationBar>();
}

void NavigationBar::detach(const NavigationItem::Ptr& item) {
    if (item->navigationBar().get() == this) item->bar_.reset();
}

void NavigationBar::itemDidChange(NavigationItem& item, bool animated) {
    if (topItem().get() == &item || backItem().get() == &item) refresh(animated);
}

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    refresh(false);
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = std::move(color);
    // The buttons' faces follow the bar's colour: make them again.
    for (auto& [item, view] : itemViews_)
        view->removeFromSuperview();
    itemViews_.clear();
    if (backButton_) backButton_->removeFromSuperview();
    backButton_.reset();
    refresh(false);
    setNeedsDisplay();
}

gfx::Image::Ptr NavigationBar::backgroundImage(BarMetrics metrics) const {
    auto it = backgroundImages_.find(metrics);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void NavigationBar::setBackgroundImage(gfx::Image::Ptr image, BarMetrics metrics) {
    if (image)
        backgroundImages_[metrics] = std::move(image);
    else
        backgroundImages_.erase(metrics);
    setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
    titleTextAttributes_ = std::move(attributes);
    if (titleLabel_) styleTitleLabel();
    setNeedsLayout();
}

void NavigationBar::styleTitleLabel() {
    const TextAttributes& a = titleTextAttributes_;
    titleLabel_->setFont(a.font ? a.font : gfx::Font::boldSystemFont(kTitleFontSize));
    titleLabel_->setTextColor(a.textColor.value_or(look::color("BarTextColor")));
    titleLabel_->setShadowColor(a.textShadowColor);
    titleLabel_->setShadowOffset(a.textShadowOffset.value_or(Size{0, -1}));
}

Size NavigationBar::sizeThatFits(Size size) const {
    auto top = topItem();
    const bool prompt = top && !top->prompt().empty();
    return {size.width, kHeight + (prompt ? kPromptHeight : 0)};
}

View::Ptr NavigationBar::viewForItem(const BarButtonItem::Ptr& item) const {
    auto it = itemViews_.find(item.get());
    return it == itemViews_.end() ? nullptr : it->second;
}

gfx::Color NavigationBar::baseColor() const {
    return barBaseColor(barStyle_, tintColor_);
}

void NavigationBar::refresh(bool animated) {
    if (animated && areAnimationsEnabled() && window()) {
        auto self = sharedSelf<View>();
        transitionWithView(self, kFadeDuration, ViewAnimationOptionTransitionCrossDissolve, [this] {
            setNeedsLayout();
            layoutIfNeeded();
        });
        return;
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::backButtonPressed() {
    auto self = sharedSelf<NavigationBar>();
    popNavigationItemAnimated(true);
}

View::Ptr NavigationBar::makeItemView(const BarButtonItem::Ptr& item) {
    if (item->customView()) return item->customView();
    if (item->isSpace()) return nullptr;
    return makeBarButton(item, baseColor(), true, barMetricsForHeight(bounds().height()));
}

void NavigationBar::layoutSubviews() {
    auto top = topItem();
    auto back = backItem();
    const double width = bounds().width();
    const double lineTop = top && !top->prompt().empty() ? kPromptHeight : 0;
    const double lineMid = lineTop + kHeight / 2;

    // Prompt line.
    if (top && !top->prompt().empty()) {
        if (!promptLabel_) {
            promptLabel_ = std::make_shared<Label>();
            promptLabel_->setBackgroundColor(gfx::Color::clear());
            promptLabel_->setOpaque(false);
            promptLabel_->setTextAlignment(TextAlignment::Center);
            promptLabel_->setFont(gfx::Font::systemFont(kPromptFontSize));
            promptLabel_->setTextColor(gfx::Color::whiteColor());
            addSubview(promptLabel_);
        }
        promptLabel_->setText(top->prompt());
        promptLabel_->setFrame(Rect(edgeInset(), 0, width - 2 * edgeInset(), kPromptHeight));
    } else if (promptLabel_) {
        promptLabel_->removeFromSuperview();
        promptLabel_.reset();
    }

    // Which bar button items show now, left then right.
    std::vector<BarButtonItem::Ptr> left, right;
    if (top) {
        left = top->leftBarButtonItems();
        right = top->rightBarButtonItems();
    }
    std::map<const BarButtonItem*, View::Ptr> views;
    auto viewFor = [&](const BarButtonItem::Ptr& item) -> View::Ptr {
        // Owned first: a bar taking the item over styles it before its button is made.
        item->setOwningBar(sharedSelf<View>());
        auto it = itemViews_.find(item.get());
        View::Ptr v = it != itemViews_.end() ? it->second : makeItemView(item);
        if (!v) return nullptr;
        if (!item->customView())
            if (auto* button = dynamic_cast<Button*>(v.get()))
                updateBarButton(*button, *item, baseColor(), true, barMetricsForHeight(bounds().height()));
        item->setItemView(v);
        views[item.get()] = v;
        return v;
    };
    std::vector<View::Ptr> leftViews, rightViews;
    for (const auto& item : left)
        if (auto v = viewFor(item)) leftViews.push_back(v);
    for (const auto& item : right)
        if (auto v = viewFor(item)) rightViews.push_back(v);
    for (auto& [item, view] : itemViews_)
        if (!views.count(item) && view->superview().get() == this) view->removeFromSuperview();
    itemViews_ = std::move(views);

    // The back button: for the item below, unless the top item hides it or brings left items.
    const bool showBack = back && !top->hidesBackButton() && left.empty();
    if (showBack) {
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.empty()) title = "Back";
        if (!backButton_) {
            backButton_ = makeBackButton(baseColor());
            backButton_->addTarget(sharedSelf<NavigationBar>(), "backButtonPressed",
                                   &NavigationBar::backButtonPressed, ControlEventTouchUpInside);
        }
        BarButtonItem::Ptr face = back->backBarButtonItem();
        if (!face) {
            if (!standardBackItem_) standardBackItem_ = std::make_shared<BarButtonItem>();
            face = standardBackItem_;
        }
        face->setOwningBar(sharedSelf<View>());
        updateBackButton(*backButton_, *face, baseColor(), barMetricsForHeight(bounds().height()));
        setBackButtonTitle(*backButton_, title);
    } else if (backButton_) {
        backButton_->removeFromSuperview();
        backButton_.reset();
    }

    // Place the left side, then the right side, then the title in what is left.
    auto place = [&](const View::Ptr& v, double x) {
        Rect f = v->frame();
        f.origin = {std::round(x), std::round(lineMid - f.height() / 2)};
        v->setFrame(f);
        if (v->superview().get() != this) addSubview(v);
    };
    double leftEdge = edgeInset();
    if (backButton_) {
        place(backButton_, leftEdge);
        leftEdge += backButton_->frame().width() + kGap;
    }
    for (const auto& v : leftViews) {
        place(v, leftEdge);
        leftEdge += v->frame().width() + kGap;
    }
    double rightEdge = width - edgeInset();
    for (const auto& v : rightViews) {
        place(v, rightEdge - v->frame().width());
        rightEdge -= v->frame().width() + kGap;
    }

    // The title sits in the middle of the bar when it fits there, else in the middle of the room.
    auto centre = [&](double w) {
        const double room = std::max(0.0, rightEdge - leftEdge);
        w = std::min(w, room);
        double x = (width - w) / 2;
        if (x < leftEdge) x = leftEdge;
        if (x + w > rightEdge) x = rightEdge - w;
        return std::pair{std::round(x), w};
    };
    View::Ptr titleView = top ? top->titleView() : nullptr;
    if (titleView_ && titleView_ != titleView && titleView_->superview().get() == this)
        titleView_->removeFromSuperview();
    titleView_ = titleView;
    if (titleView) {
        if (titleLabel_) {
            titleLabel_->removeFromSuperview();
            titleLabel_.reset();
        }
        auto [x, w] = centre(titleView->frame().width());
        titleView->setFrame(
            Rect(x, std::round(lineMid - titleView->frame().height() / 2), w, titleView->frame().height()));
        if (titleView->superview().get() != this) addSubview(titleView);
    } else if (top) {
        if (!titleLabel_) {
            titleLabel_ = std::make_shared<Label>();
            titleLabel_->setBackgroundColor(gfx::Color::clear());
            titleLabel_->setOpaque(false);
            titleLabel_->setTextAlignment(TextAlignment::Center);
            titleLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
            styleTitleLabel();
            addSubview(titleLabel_);
        }
        titleLabel_->setText(top->title());
        const double textWidth = std::ceil(titleLabel_->sizeThatFits({gfx::kUnbounded, kHeight}).width);
        auto [x, w] = centre(textWidth);
        titleLabel_->setFrame(Rect(x, lineTop, w, kHeight));
    } else if (titleLabel_) {
        titleLabel_->removeFromSuperview();
        titleLabel_.reset();
    }
}

void NavigationBar::drawRect(gfx::Context& context, const Rect& rect) {
    if (const auto* replacement = NavigationBarDrawing::activeHook()) {
        (*replacement)(*this, context, rect);
        return;
    }
    const Rect r = bounds();
    gfx::Image::Ptr image = backgroundImage(BarMetrics::Default);
    if (r.height() < kHeight)
        if (auto landscape = backgroundImage(BarMetrics::LandscapePhone)) image = landscape;
    if (image) {
        image->draw(context, r);
        return;
    }
    drawBarBackground(context, r, baseColor(), isTranslucent(), true);
}

} // namespace ui
