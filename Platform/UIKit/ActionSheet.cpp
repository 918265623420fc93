#include "Platform/UIKit/ActionSheet.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::ActionSheet, "UIActionSheet", ui::View, c) {
    c.factory();
    c.setter("setTitle:", &ui::ActionSheet::setTitle);
    c.setter("setCancelButtonIndex:", &ui::ActionSheet::setCancelButtonIndex);
    c.setter("setDestructiveButtonIndex:", &ui::ActionSheet::setDestructiveButtonIndex);
}

namespace ui {

namespace {

constexpr double kPaddingX = 20;
constexpr double kPaddingY = 12;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 8;
// The cancel button stands apart from the others.
constexpr double kCancelGap = 14;
constexpr double kSlideDuration = 0.3;

} // namespace

ActionSheet::ActionSheet() {
    setOpaque(false);
    setBackgroundColor(gfx::Color::clear());
    setContentMode(ViewContentMode::Redraw);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setOpaque(false);
    titleLabel_->setTextColor(look::color("AlertTextColor"));
    titleLabel_->setFont(gfx::Font::systemFont(13));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(titleLabel_);
}

ActionSheet::ActionSheet(const std::string& title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : ActionSheet() {
    setTitle(title);
    delegate_ = delegate;
    if (destructiveButtonTitle) {
        destructiveIndex_ = int(buttonTitles_.size());
        buttonTitles_.push_back(*destructiveButtonTitle);
    }
    for (auto& t : otherButtonTitles)
        buttonTitles_.push_back(std::move(t));
    if (cancelButtonTitle) {
        cancelIndex_ = int(buttonTitles_.size());
        buttonTitles_.push_back(*cancelButtonTitle);
    }
    rebuildButtons();
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    setNeedsLayout();
}

int ActionSheet::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    rebuildButtons();
    return int(buttonTitles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[std::size_t(index)];
}

void ActionSheet::setCancelButtonIndex(int index) {
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    rebuildButtons();
}

void ActionSheet::setDestructiveButtonIndex(int index) {
    destructiveIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    rebuildButtons();
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

std::shared_ptr<Button> ActionSheet::buttonAtIndex(int index) const {
    if (index < 0 || index >= int(buttons_.size())) return nullptr;
    return buttons_[std::size_t(index)];
}

void ActionSheet::rebuildButtons() {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>();
        // The alert's look: quiet faces with accent titles, the destructive choice filled in the
        // destructive colour, the way out in plain ink.
        const bool destructive = i == destructiveIndex_;
        const gfx::Color fill = destructive ? look::color("DestructiveColor", look::Family::Light)
                                            : look::color("AlertButtonColor");
        const double radius = look::metric("CornerRadiusButton");
        b->setBackgroundImage(roundedFace(fill, kButtonHeight, radius, false), ControlStateNormal);
        b->setBackgroundImage(roundedFace(fill, kButtonHeight, radius, true), ControlStateHighlighted);
        b->setTitle(buttonTitles_[std::size_t(i)], ControlStateNormal);
        b->setTitleColor(destructive         ? look::color("OnAccentColor")
                         : i == cancelIndex_ ? look::color("AlertTextColor")
                                             : look::color("AccentTextColor"),
                         ControlStateNormal);
        b->setTitleColor(gfx::Color::whiteColor(), ControlStateHighlighted);
        b->titleLabel()->setOpaque(false);
        b->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
        // Its own target, finding the sheet it sits in when pressed (see AlertView).
        b->addTarget(b, "sheetButtonPressed",
                     std::function<void(Button&, fnd::Object*)>([](Button& button, fnd::Object*) {
                         if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(button.superview()))
                             sheet->buttonPressed(button);
                     }),
                     ControlEventTouchUpInside);
        addSubview(b);
        buttons_.push_back(std::move(b));
    }
    setNeedsLayout();
}

Size ActionSheet::sizeThatFits(Size size) const {
    const double inner = size.width - 2 * kPaddingX;
    double h = kPaddingY;
    if (!title_.empty())
        h += std::ceil(titleLabel_->sizeThatFits({inner, gfx::kUnbounded}).height) + kButtonGap;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i > 0) h += kButtonGap;
        if (i == cancelIndex_ && numberOfButtons() > 1) h += kCancelGap - kButtonGap;
        h += kButtonHeight;
    }
    return {size.width, std::ceil(h + kPaddingY)};
}

void ActionSheet::layoutSubviews() {
    const Rect b = bounds();
    const double inner = b.width() - 2 * kPaddingX;
    double y = kPaddingY;
    if (!title_.empty()) {
        const double h = std::ceil(titleLabel_->sizeThatFits({inner, gfx::kUnbounded}).height);
        titleLabel_->setFrame(Rect(kPaddingX, y, inner, h));
        y += h + kButtonGap;
    } else {
        titleLabel_->setFrame(Rect(kPaddingX, y, inner, 0));
    }
    // The cancel button goes last whatever its index.
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) order.push_back(i);
    if (cancelIndex_ >= 0) order.push_back(cancelIndex_);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0) y += order[k] == cancelIndex_ ? kCancelGap : kButtonGap;
        buttons_[std::size_t(order[k])]->setFrame(Rect(kPaddingX, y, inner, kButtonHeight));
        y += kButtonHeight;
    }
}

void ActionSheet::drawRect(gfx::Context& context, const Rect&) {
    const Rect r = bounds();
    context.setFillColor(look::color("AlertPanelColor"));
    context.fillRect(r);
    context.setFillColor(look::color("AlertRimColor"));
    context.fillRect(Rect(0, 0, r.width(), 1));
}

void ActionSheet::showInView(const View::Ptr& view) {
    if (visible_) return;
    View::Ptr host = view;
    // Without a view, the sheet rises from the bottom of the interface as it is turned: the key
    // window's root view (the window itself keeps the portrait screen's axes).
    if (!host) {
        auto window = Application::sharedApplication().keyWindow();
        auto root = window ? window->rootViewController() : nullptr;
        host = root && root->isViewLoaded() && root->view()->window() == window
                   ? root->view()
                   : std::static_pointer_cast<View>(window);
    }
    if (!host) return;
    visible_ = true;
    self_ = sharedSelf<ActionSheet>();
    if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);

    const Rect area = host->bounds();
    dimmingView_ = std::make_shared<View>(area);
    dimmingView_->setBackgroundColor(look::color("ScrimColor").withAlpha(look::metric("ScrimAlpha")));
    dimmingView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    host->addSubview(dimmingView_);

    const Size size = sizeThatFits({area.width(), 0});
    const Rect shown(0, area.height() - size.height, area.width(), size.height);
    setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
    setFrame(gfx::offset(shown, 0, size.height));
    dimmingView_->addSubview(sharedSelf<View>());
    layoutIfNeeded();

    std::weak_ptr<ActionSheet> weak = self_;
    dimmingView_->setAlpha(0);
    animateWithDuration(
        kSlideDuration, 0, ViewAnimationOptionCurveEaseOut,
        [this, shown] {
            setFrame(shown);
            dimmingView_->setAlpha(1);
        },
        [weak](bool) {
            auto sheet = weak.lock();
            if (!sheet || !sheet->visible_) return;
            if (auto d = sheet->delegate_.lock()) d->didPresentActionSheet(*sheet);
        });
}

void ActionSheet::buttonPressed(const Button& button) {
    auto it =
        std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &button; });
    if (!visible_ || it == buttons_.end()) return;
    const int index = int(it - buttons_.begin());
    auto keep = sharedSelf<ActionSheet>();
    if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_) return;
    visible_ = false;
    auto keep = sharedSelf<ActionSheet>();
    if (auto d = delegate_.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
    if (!animated || !areAnimationsEnabled()) {
        finishDismissal(index);
        return;
    }
    std::weak_ptr<ActionSheet> weak = keep;
    const Rect gone = gfx::offset(frame(), 0, frame().height());
    animateWithDuration(
        kSlideDuration,
        [this, gone] {
            setFrame(gone);
            if (dimmingView_) dimmingView_->setAlpha(0);
        },
        [weak, index](bool) {
            if (auto sheet = weak.lock()) sheet->finishDismissal(index);
        });
}

void ActionSheet::finishDismissal(int index) {
    if (!self_) return;
    auto keep = std::move(self_);
    if (auto d = delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
    removeFromSuperview();
    if (dimmingView_) {
        dimmingView_->removeFromSuperview();
        dimmingView_.reset();
    }
}

void ActionSheet::systemCancel() {
    if (!visible_) return;
    auto keep = sharedSelf<ActionSheet>();
    auto d = delegate_.lock();
    if (!(d && d->actionSheetCancel(*this)) && d) d->actionSheetClickedButtonAtIndex(*this, cancelIndex_);
    dismissWithClickedButtonIndex(cancelIndex_, false);
}

} // namespace ui
