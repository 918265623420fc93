#include "External/libraries/HXUI/CustomAlertView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/Window.h"

#include <cmath>

FND_DEFINE_CLASS(CustomAlertView, "CustomAlertView", ui::AlertView, c) {
    c.factory();
}

namespace {

// The plain look is the platform alert's: the shared look's panel, rim, margins and buttons (or a
// theme's, through the appearance proxy).
constexpr double kButtonGap = 8;
// The height heightForWidth sets aside for the buttons when there is no button view of the caller.
constexpr double kButtonArea = 100;

} // namespace

CustomAlertView::CustomAlertView() {
    setUp();
}

CustomAlertView::CustomAlertView(const std::string& title, const std::string& message,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles)
    : ui::AlertView(title, message, delegate, std::move(cancelButtonTitle), std::move(otherButtonTitles)) {
    heldDelegate_ = delegate;
    setUp();
}

CustomAlertView::CustomAlertView(const std::string& title, const std::string& message,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                 std::shared_ptr<ui::View> customButtonsView)
    : ui::AlertView(title, message, delegate, std::nullopt),
      customButtonsView_(std::move(customButtonsView)) {
    heldDelegate_ = delegate;
    setUp();
}

CustomAlertView::CustomAlertView(const std::string& title, std::shared_ptr<ui::View> customView,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::optional<std::string> otherButtonTitle)
    : ui::AlertView(title, "", delegate, std::move(cancelButtonTitle),
                    otherButtonTitle ? std::vector<std::string>{*otherButtonTitle}
                                     : std::vector<std::string>{}),
      customView_(std::move(customView)) {
    heldDelegate_ = delegate;
    setUp();
    if (customView_) addSubview(customView_);
}

CustomAlertView::~CustomAlertView() = default;

void CustomAlertView::setUp() {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    const bool pad = DeviceType::isiPadUI();
    width_ = pad ? 470 : 300;
    for (auto* label : {titleLabel().get(), messageLabel().get()}) {
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColor(gfx::Color::clear());
    }
    // The title leads; the message reads as body text under it.
    titleLabel()->setFont(gfx::Font::boldSystemFont(pad ? 24 : 15));
    messageLabel()->setFont(gfx::Font::systemFont(pad ? 21 : 14));
    messageLabel()->setNumberOfLines(10);
    messageLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
}

std::vector<std::string> CustomAlertView::buttonTitles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < numberOfButtons(); ++i)
        titles.push_back(buttonTitleAtIndex(i));
    return titles;
}

std::vector<std::shared_ptr<ui::Button>> CustomAlertView::buttons() const {
    std::vector<std::shared_ptr<ui::Button>> all;
    for (int i = 0; i < numberOfButtons(); ++i)
        if (auto b = buttonAtIndex(i)) all.push_back(std::move(b));
    return all;
}

double CustomAlertView::textHeight(const ui::Label& label, double width) {
    if (label.text().empty()) return 0;
    return gfx::measureText(label.text(), *label.font(), {width, 10000}, gfx::LineBreakMode::WordWrap).height;
}

double CustomAlertView::heightForWidth(double width) const {
    return textHeight(*titleLabel(), width) + textHeight(*messageLabel(), width) +
           (customButtonsView_ ? customButtonsView_->frame().height() : kButtonArea);
}

void CustomAlertView::show() {
    showInView(nullptr);
}

void CustomAlertView::showInView(const std::shared_ptr<ui::View>& view) {
    if (isVisible()) return;
    std::shared_ptr<ui::View> container = view;
    if (!container)
        if (auto provider = std::dynamic_pointer_cast<CustomAlertViewContainerProvider>(
                ui::Application::sharedApplication().delegate()))
            container = provider->containerViewForCustomAlertView();
    if (!container) {
        auto windows = ui::Application::sharedApplication().windows();
        if (!windows.empty())
            container =
                windows.front()->subviews().empty() ? windows.front() : windows.front()->subviews().back();
    }
    // With nowhere to show it, the alert would hold itself for ever and never answer.
    if (!container) return;

    self_ = sharedSelf<CustomAlertView>();
    if (auto d = delegate()) heldDelegate_ = d;
    setVisible(true);
    if (heldDelegate_) heldDelegate_->willPresentAlertView(*this);

    if (auto responder = findFirstResponder(*container)) responder->resignFirstResponder();

    double height = heightForWidth(width_ + 2 * xPadding_) + 2 * yPadding_;
    if (long(height) % 2 != 0) height += 1;
    setTransform(gfx::AffineTransform());
    setFrame(gfx::Rect(0, 0, width_, height));
    const gfx::Rect c = container->bounds();
    setCenter(gfx::Point{std::round(c.width() / 2), std::round(c.height() / 2)});
    setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                        ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    // The screen behind steps back while the alert is up.
    scrim_ = std::make_shared<ui::View>(c);
    scrim_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    scrim_->setBackgroundColor(ui::look::color("ScrimColor").withAlpha(ui::look::metric("ScrimAlpha")));
    scrim_->setAlpha(0);
    container->addSubview(scrim_);
    container->addSubview(sharedSelf<ui::View>());
    setNeedsLayout();
    layoutIfNeeded();
    animateWithDuration(kEntranceDuration, [s = scrim_] { s->setAlpha(1); });
    runEntrance();
    if (heldDelegate_) heldDelegate_->didPresentAlertView(*this);
}

void CustomAlertView::runEntrance() {
    // Pops in past full size and settles: 0.6 → 1.05 → 0.9 → 1.
    setAlpha(0);
    setTransform(gfx::AffineTransform::makeScale(0.6, 0.6));
    std::weak_ptr<CustomAlertView> weak = sharedSelf<CustomAlertView>();
    animateWithDuration(
        kEntranceDuration,
        [this] {
            setTransform(gfx::AffineTransform::makeScale(1.05, 1.05));
            setAlpha(0.8);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self || !self->isVisible()) return;
            animateWithDuration(
                1.0 / 15,
                [s = self.get()] {
                    s->setTransform(gfx::AffineTransform::makeScale(0.9, 0.9));
                    s->setAlpha(0.9);
                },
                [weak](bool) {
                    auto self = weak.lock();
                    if (!self || !self->isVisible()) return;
                    animateWithDuration(2.0 / 15, [s = self.get()] {
                        s->setTransform(gfx::AffineTransform());
                        s->setAlpha(1);
                    });
                });
        });
}

void CustomAlertView::buttonPressedAtIndex(int index) {
    auto keep = sharedSelf<CustomAlertView>();
    auto d = heldDelegate_ ? heldDelegate_ : delegate();
    if (d && index == cancelButtonIndex()) d->alertViewCancel(*this);
    if (d) d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void CustomAlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!isVisible()) return;
    setVisible(false);
    auto keep = sharedSelf<CustomAlertView>();
    if (auto d = heldDelegate_ ? heldDelegate_ : delegate())
        d->alertViewWillDismissWithButtonIndex(*this, index);
    if (!animated || !areAnimationsEnabled()) {
        finishDismissal(index);
        return;
    }
    std::weak_ptr<CustomAlertView> weak = keep;
    animateWithDuration(
        kExitDuration,
        [this] {
            setAlpha(0);
            if (scrim_) scrim_->setAlpha(0);
        },
        [weak, index](bool) {
            if (auto self = weak.lock()) self->finishDismissal(index);
        });
}

void CustomAlertView::finishDismissal(int index) {
    if (!self_) return;
    auto keep = std::move(self_);
    auto d = std::move(heldDelegate_);
    if (!d) d = delegate();
    if (d) d->alertViewDidDismissWithButtonIndex(*this, index);
    setDelegate(nullptr);
    if (auto scrim = std::move(scrim_)) scrim->removeFromSuperview();
    removeFromSuperview();
}

void CustomAlertView::layoutSubviews() {
    // The plain look: title and message from the top, the buttons along the bottom.
    const gfx::Rect b = bounds();
    const double W = b.width();
    const double margin = ui::look::metric("AlertMargin"), buttonHeight = ui::look::metric("ButtonHeight");
    const double inner = W - 2 * margin;
    double y = margin;
    const double title = std::ceil(textHeight(*titleLabel(), inner));
    titleLabel()->setFrame(gfx::Rect(margin, y, inner, title));
    y += title + (title > 0 ? ui::look::metric("AlertTitleGap") : 0);
    if (customView_) {
        customView_->setFrame(gfx::Rect(margin, y, inner, customView_->frame().height()));
    } else {
        messageLabel()->setFrame(gfx::Rect(margin, y, inner, std::ceil(textHeight(*messageLabel(), inner))));
    }

    if (customButtonsView_) {
        const double h = customButtonsView_->frame().height();
        customButtonsView_->setFrame(gfx::Rect(0, b.height() - h, W, h));
        return;
    }
    const auto all = buttons();
    if (all.empty()) return;
    if (buttonAlignment_ == ButtonsStacked) {
        double top = b.height() - margin - double(all.size()) * (buttonHeight + kButtonGap) + kButtonGap;
        for (const auto& button : all) {
            button->setFrame(gfx::Rect(margin, top, inner, buttonHeight));
            top += buttonHeight + kButtonGap;
        }
        return;
    }
    const double slot = (inner + kButtonGap) / double(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setFrame(gfx::Rect(margin + double(i) * slot, b.height() - margin - buttonHeight,
                                   slot - kButtonGap, buttonHeight));
}
