#include "Platform/UIKit/AlertView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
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
    c.setter("setButtonColor:", &ui::AlertView::setButtonColor);
    c.setter("setButtonTitleColor:", &ui::AlertView::setButtonTitleColor);
    c.setter("setDestructiveColor:", &ui::AlertView::setDestructiveColor);
    c.setter("setDestructiveButtonIndex:", &ui::AlertView::setDestructiveButtonIndex);
}

namespace ui {

namespace {

constexpr double kAlertButtonGap = 8;
constexpr double kShowDuration = 0.2;
constexpr double kDismissDuration = 0.2;

// The alert's metrics, from the shared look.
double padding() {
    return look::metric("AlertMargin");
}
double labelGap() {
    return look::metric("AlertTitleGap");
}
double buttonHeight() {
    return look::metric("ButtonHeight");
}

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
        l->setTextColor(look::color("AlertTextColor"));
        l->setTextAlignment(TextAlignment::Center);
        l->setNumberOfLines(0);
        l->setLineBreakMode(LineBreakMode::WordWrap);
        l->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
        return l;
    };
    titleLabel_ = makeLabel(look::metric("TypeSizeAlertTitle"), true);
    messageLabel_ = makeLabel(look::metric("TypeSizeAlertMessage"), false);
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

AlertView::~AlertView() { fnd::NotificationCenter::defaultCenter().removeObserver(this, ApplicationDidChangeStatusBarOrientationNotification); }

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

void AlertView::setDestructiveButtonIndex(int index) {
    destructiveIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    styleButtons();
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
        b->setTag(i);
        b->setTitle(buttonTitles_[std::size_t(i)], ControlStateNormal);
        b->titleLabel()->setOpaque(false);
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
    styleButtons();
    setNeedsLayout();
}

void AlertView::styleButtons() {
    const gfx::Color face = buttonColor_.value_or(look::color("AlertButtonColor"));
    const double radius = look::metric("CornerRadiusButton");
    auto normal = roundedFace(face, buttonHeight(), radius, false);
    auto pressed = roundedFace(face, buttonHeight(), radius, true);
    const double size = look::metric("TypeSizeButton");
    for (int i = 0; i < int(buttons_.size()); ++i) {
        Button& b = *buttons_[std::size_t(i)];
        b.setBackgroundImage(normal, ControlStateNormal);
        b.setBackgroundImage(pressed, ControlStateHighlighted);
        b.setTitleColor(i == destructiveIndex_ ? destructiveColor()
                                               : buttonTitleColor_.value_or(look::color("AccentTextColor")),
                        ControlStateNormal);
        // The way out reads lighter than the actions.
        b.titleLabel()->setFont(i == cancelIndex_ ? gfx::Font::systemFont(size)
                                                  : gfx::Font::boldSystemFont(size));
    }
}

void AlertView::setButtonColor(std::optional<gfx::Color> color) {
    buttonColor_ = std::move(color);
    styleButtons();
}

void AlertView::setButtonTitleColor(std::optional<gfx::Color> color) {
    buttonTitleColor_ = std::move(color);
    styleButtons();
}

void AlertView::setDestructiveColor(std::optional<gfx::Color> color) {
    destructiveColor_ = std::move(color);
    styleButtons();
}

gfx::Color AlertView::destructiveColor() const {
    return destructiveColor_.value_or(look::color("DestructiveColor"));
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
    const double inner = width - 2 * padding();
    double h = padding();
    const double title = textHeight(*titleLabel_, inner), message = textHeight(*messageLabel_, inner);
    h += title;
    if (title > 0 && message > 0) h += labelGap();
    h += message;
    if (!buttons_.empty()) {
        h += padding();
        const std::size_t rows = buttonsInRow() ? 1 : buttons_.size();
        h += double(rows) * buttonHeight() + double(rows - 1) * kAlertButtonGap;
    }
    return {width, std::ceil(h + padding())};
}

void AlertView::layoutSubviews() {
    const Rect b = bounds();
    const double pad = padding(), rowHeight = buttonHeight();
    const double inner = b.width() - 2 * pad;
    double y = pad;
    const double title = textHeight(*titleLabel_, inner), message = textHeight(*messageLabel_, inner);
    titleLabel_->setFrame(Rect(pad, y, inner, title));
    y += title;
    if (title > 0 && message > 0) y += labelGap();
    messageLabel_->setFrame(Rect(pad, y, inner, message));
    y += message + pad;

    const std::vector<int> order = displayOrder();
    if (buttonsInRow()) {
        const double w = std::floor((inner - kAlertButtonGap) / 2);
        for (std::size_t i = 0; i < order.size(); ++i)
            buttons_[std::size_t(order[i])]->setFrame(
                Rect(pad + double(i) * (w + kAlertButtonGap), y, w, rowHeight));
        return;
    }
    for (int index : order) {
        buttons_[std::size_t(index)]->setFrame(Rect(pad, y, inner, rowHeight));
        y += rowHeight + kAlertButtonGap;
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
    const Rect r = gfx::inset(bounds(), 0.5, 0.5);
    context.save();
    context.addPath(gfx::Path::roundedRect(r, look::metric("CornerRadiusPanel")));
    context.setFillColor(panelColor_.value_or(look::color("AlertPanelColor")));
    context.setStrokeColor(panelBorderColor_.value_or(look::color("AlertRimColor")));
    context.setLineWidth(1);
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
    // The screen behind steps back, so the panel stands out on light and dark screens alike.
    window_->setBackgroundColor(look::color("ScrimColor").withAlpha(look::metric("ScrimAlpha")));
    previousKeyWindow_ = Application::sharedApplication().keyWindow();

    placeForStatusBarOrientation();
    window_->addSubview(sharedSelf<View>());
    window_->makeKeyAndVisible();
    layoutIfNeeded();
    // Turned with the interface while shown.
    std::weak_ptr<AlertView> weak = self_;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ApplicationDidChangeStatusBarOrientationNotification, nullptr, [weak](const fnd::Notification&) {
            if (auto alert = weak.lock(); alert && alert->visible_) alert->placeForStatusBarOrientation();
        });

    // Pops in: from slightly small and clear to full size.
    setAlpha(0);
    const gfx::AffineTransform turn = transform();
    setTransform(gfx::AffineTransform::makeScale(0.8, 0.8).concat(turn));
    animateWithDuration(
        kShowDuration, 0, ViewAnimationOptionCurveEaseOut,
        [this, turn] {
            setAlpha(1);
            setTransform(turn);
        },
        [weak](bool) {
            auto alert = weak.lock();
            if (!alert || !alert->visible_) return;
            if (auto d = alert->delegate_.lock()) d->didPresentAlertView(*alert);
        });
}

void AlertView::placeForStatusBarOrientation() {
    // The alert's window covers the screen as it is held in portrait; the panel is centred in the
    // application's area and turned as the interface is, so its text reads upright.
    const InterfaceOrientation o = Application::sharedApplication().statusBarOrientation();
    const Size size = sizeThatFits({kWidth, 0});
    const Rect area = Screen::mainScreen()->applicationFrame();
    const bool sideways = o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
    const Size across = sideways ? Size{size.height, size.width} : size;
    setTransform(ViewController::rotationTransform(o));
    setBounds(Rect(0, 0, size.width, size.height));
    setCenter({std::round(area.midX() - across.width / 2) + across.width / 2,
               std::round(area.midY() - across.height / 2) + across.height / 2});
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
    fnd::NotificationCenter::defaultCenter().removeObserver(this, ApplicationDidChangeStatusBarOrientationNotification);
    if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
    removeFromSuperview();
    if (window_) {
        window_->setHidden(true);
        window_.reset();
    }
    if (auto previous = previousKeyWindow_.lock(); previous && !previous->isHidden())
        previous->makeKeyWindow();
}

void AlertView::resetForTesting() {
    for (const auto& window : Application::sharedApplication().windows())
        for (const auto& view : window->subviews())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(view)) {
                alert->delegate_.reset();
                alert->visible_ = false;
                alert->finishDismissal(alert->cancelIndex_);
            }
}

void AlertView::systemCancel() {
    if (!visible_) return;
    auto keep = sharedSelf<AlertView>();
    auto d = delegate_.lock();
    if (!(d && d->alertViewCancel(*this)) && d) d->alertViewClickedButtonAtIndex(*this, cancelIndex_);
    dismissWithClickedButtonIndex(cancelIndex_, false);
}

} // namespace ui
