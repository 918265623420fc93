#include "Platform/UIKit/AlertView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::AlertView, "UIAlertView", ui::View, c) {
    c.factory();
    c.setter("setTitle:", &ui::AlertView::setTitle);
    c.setter("setMessage:", &ui::AlertView::setMessage);
    c.setter("setCancelButtonIndex:", &ui::AlertView::setCancelButtonIndex);
    c.setter("setPanelColor:", &ui::AlertView::setPanelColor);
    c.setter("setPanelBorderColor:", &ui::AlertView::setPanelBorderColor);
}

namespace ui {

namespace {

constexpr double kPadding = 16;
constexpr double kLabelGap = 8;
constexpr double kButtonsGap = 16;
constexpr double kButtonHeight = 43;
constexpr double kButtonGap = 8;
constexpr double kCornerRadius = 10;
constexpr double kShowDuration = 0.2;
constexpr double kDismissDuration = 0.2;

const gfx::Color kAlertColor = gfx::Color::rgb8(28, 42, 74, 0.94);
const gfx::Color kButtonColor = gfx::Color::rgb8(78, 92, 124);
const gfx::Color kCancelColor = gfx::Color::rgb8(52, 62, 88);

double textHeight(const Label& label, double width) {
    if (label.text().empty()) return 0;
    return std::ceil(label.sizeThatFits({width, gfx::kUnbounded}).height);
}

} // namespace

AlertView::AlertView() : View(Rect(0, 0, kWidth, 0)) {
    setOpaque(false);
    setBackgroundColor(gfx::Color::clear());
    setContentMode(ViewContentMode::Redraw);
    setAutoresizingMask(ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleRightMargin |
                        ViewAutoresizingFlexibleTopMargin | ViewAutoresizingFlexibleBottomMargin);

    auto makeLabel = [](double size, bool bold) {
        auto l = std::make_shared<Label>();
        l->setBackgroundColor(gfx::Color::clear());
        l->setOpaque(false);
        l->setTextColor(gfx::Color::whiteColor());
        l->setTextAlignment(TextAlignment::Center);
        l->setNumberOfLines(0);
        l->setLineBreakMode(LineBreakMode::WordWrap);
        l->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
        return l;
    };
    titleLabel_ = makeLabel(18, true);
    messageLabel_ = makeLabel(16, false);
    addSubview(titleLabel_);
    addSubview(messageLabel_);
}

AlertView::AlertView(const std::string& title, const std::string& message,
                     const std::shared_ptr<AlertViewDelegate>& delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : AlertView() {
    setTitle(title);
    setMessage(message);
    delegate_ = delegate;
    if (cancelButtonTitle) {
        buttonTitles_.push_back(*cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles)
        buttonTitles_.push_back(std::move(t));
    rebuildButtons();
}

AlertView::~AlertView() = default;

void AlertView::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    messageLabel_->setText(message);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    rebuildButtons();
    return int(buttonTitles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[std::size_t(index)];
}

void AlertView::setCancelButtonIndex(int index) {
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    rebuildButtons();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
    if (index < 0 || index >= int(buttons_.size())) return nullptr;
    return buttons_[std::size_t(index)];
}

void AlertView::rebuildButtons() {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>();
        const gfx::Color fill = i == cancelIndex_ ? kCancelColor : kButtonColor;
        b->setBackgroundImage(roundedFace(fill, kButtonHeight, 6, false), ControlStateNormal);
        b->setBackgroundImage(roundedFace(fill, kButtonHeight, 6, true), ControlStateHighlighted);
        b->setTag(i);
        b->setTitle(buttonTitles_[std::size_t(i)], ControlStateNormal);
        b->setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
        b->titleLabel()->setOpaque(false);
        b->titleLabel()->setFont(i == cancelIndex_ ? gfx::Font::systemFont(17)
                                                   : gfx::Font::boldSystemFont(17));
        // The button is its own target (the alert may be making it in its constructor, before it
        // can hand itself out) and finds the alert it sits in when pressed.
        b->addTarget(b, "alertButtonPressed",
                     std::function<void(Button&, fnd::Object*)>([](Button& button, fnd::Object*) {
                         if (auto alert = std::dynamic_pointer_cast<AlertView>(button.superview()))
                             alert->buttonPressed(button);
                     }),
                     ControlEventTouchUpInside);
        addSubview(b);
        buttons_.push_back(std::move(b));
    }
    setNeedsLayout();
}

std::vector<int> AlertView::displayOrder() const {
    std::vector<int> order;
    // In a row the cancel button is on the left; in a column at the bottom.
    if (buttonsInRow() && cancelIndex_ >= 0) order.push_back(cancelIndex_);
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) order.push_back(i);
    if (!buttonsInRow() && cancelIndex_ >= 0) order.push_back(cancelIndex_);
    return order;
}

Size AlertView::sizeThatFits(Size size) const {
    const double width = size.width > 0 && size.width < gfx::kUnbounded ? size.width : kWidth;
    const double inner = width - 2 * kPadding;
    double h = kPadding;
    const double title = textHeight(*titleLabel_, inner), message = textHeight(*messageLabel_, inner);
    h += title;
    if (title > 0 && message > 0) h += kLabelGap;
    h += message;
    if (!buttons_.empty()) {
        h += kButtonsGap;
        const std::size_t rows = buttonsInRow() ? 1 : buttons_.size();
        h += double(rows) * kButtonHeight + double(rows - 1) * kButtonGap;
    }
    return {width, std::ceil(h + kPadding)};
}

void AlertView::layoutSubviews() {
    const Rect b = bounds();
    const double inner = b.width() - 2 * kPadding;
    double y = kPadding;
    const double title = textHeight(*titleLabel_, inner), message = textHeight(*messageLabel_, inner);
    titleLabel_->setFrame(Rect(kPadding, y, inner, title));
    y += title;
    if (title > 0 && message > 0) y += kLabelGap;
    messageLabel_->setFrame(Rect(kPadding, y, inner, message));
    y += message + kButtonsGap;

    const std::vector<int> order = displayOrder();
    if (buttonsInRow()) {
        const double w = std::floor((inner - kButtonGap) / 2);
        for (std::size_t i = 0; i < order.size(); ++i)
            buttons_[std::size_t(order[i])]->setFrame(
                Rect(kPadding + double(i) * (w + kButtonGap), y, w, kButtonHeight));
        return;
    }
    for (int index : order) {
        buttons_[std::size_t(index)]->setFrame(Rect(kPadding, y, inner, kButtonHeight));
        y += kButtonHeight + kButtonGap;
    }
}

void AlertView::setPanelColor(std::optional<gfx::Color> color) {
    panelColor_ = std::move(color);
    setNeedsDisplay();
}

void AlertView::setPanelBorderColor(std::optional<gfx::Color> color) {
    panelBorderColor_ = std::move(color);
    setNeedsDisplay();
}

void AlertView::drawRect(gfx::Context& context, const Rect&) {
    const Rect r = gfx::inset(bounds(), 1, 1);
    context.save();
    context.addPath(gfx::Path::roundedRect(r, kCornerRadius));
    context.setFillColor(panelColor_.value_or(kAlertColor));
    context.setStrokeColor(panelBorderColor_.value_or(gfx::Color::white(1, 0.85)));
    context.setLineWidth(2);
    context.drawPath(gfx::PathDrawingMode::FillStroke);
    context.restore();
}

void AlertView::show() {
    if (visible_) return;
    visible_ = true;
    self_ = sharedSelf<AlertView>();
    if (auto d = delegate_.lock()) d->willPresentAlertView(*this);

    auto screen = Screen::mainScreen();
    window_ = std::make_shared<Window>(screen->bounds());
    window_->setWindowLevel(WindowLevelAlert);
    window_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    previousKeyWindow_ = Application::sharedApplication().keyWindow();

    const Size size = sizeThatFits({kWidth, 0});
    const Rect area = screen->applicationFrame();
    setTransform(gfx::AffineTransform());
    setFrame(Rect(std::round(area.midX() - size.width / 2), std::round(area.midY() - size.height / 2),
                  size.width, size.height));
    window_->addSubview(sharedSelf<View>());
    window_->makeKeyAndVisible();
    layoutIfNeeded();

    // Pops in: from slightly small and clear to full size.
    setAlpha(0);
    setTransform(gfx::AffineTransform::makeScale(0.8, 0.8));
    std::weak_ptr<AlertView> weak = self_;
    animateWithDuration(
        kShowDuration, 0, ViewAnimationOptionCurveEaseOut,
        [this] {
            setAlpha(1);
            setTransform(gfx::AffineTransform());
        },
        [weak](bool) {
            auto alert = weak.lock();
            if (!alert || !alert->visible_) return;
            if (auto d = alert->delegate_.lock()) d->didPresentAlertView(*alert);
        });
}

void AlertView::buttonPressed(const Button& button) {
    auto it =
        std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &button; });
    if (!visible_ || it == buttons_.end()) return;
    buttonPressedAtIndex(int(it - buttons_.begin()));
}

void AlertView::buttonPressedAtIndex(int index) {
    auto keep = sharedSelf<AlertView>();
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_) return;
    visible_ = false;
    auto keep = sharedSelf<AlertView>();
    if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(*this, index);
    if (!animated || !areAnimationsEnabled()) {
        finishDismissal(index);
        return;
    }
    std::weak_ptr<AlertView> weak = keep;
    animateWithDuration(
        kDismissDuration, [this] { setAlpha(0); },
        [weak, index](bool) {
            if (auto alert = weak.lock()) alert->finishDismissal(index);
        });
}

void AlertView::finishDismissal(int index) {
    if (!self_) return;
    auto keep = std::move(self_);
    if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
    removeFromSuperview();
    if (window_) {
        window_->setHidden(true);
        window_.reset();
    }
    if (auto previous = previousKeyWindow_.lock(); previous && !previous->isHidden())
        previous->makeKeyWindow();
}

void AlertView::systemCancel() {
    if (!visible_) return;
    auto keep = sharedSelf<AlertView>();
    auto d = delegate_.lock();
    if (!(d && d->alertViewCancel(*this)) && d) d->alertViewClickedButtonAtIndex(*this, cancelIndex_);
    dismissWithClickedButtonIndex(cancelIndex_, false);
}

} // namespace ui
