#include "External/libraries/HXUI/ChromeAlertView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(ChromeAlertView, "ChromeAlertView", CustomAlertView, c) {
    c.factory();
}

namespace {

constexpr double kSeparatorWidthRatio = 0.75;
constexpr double kSeparatorGap = 10;
constexpr double kLabelWidthRatio = 0.98;
constexpr double kSideBySideInset = 20;
constexpr double kSideBySideGap = 10;
constexpr double kShadowAlpha = 0.35;

gfx::Image::Ptr stretchable(const char* name, int leftCap, int topCap) {
    auto image = gfx::Image::named(name);
    return image ? image->stretchable(leftCap, topCap) : nullptr;
}

// The chrome's own typeface, else the system's bold face.
gfx::Font::Ptr buttonFont(double size) {
    auto font = gfx::Font::named("MyriadPro-Bold", size);
    return font ? font : gfx::Font::boldSystemFont(size);
}

} // namespace

ChromeAlertView::ChromeAlertView() {
    setUpChrome();
}

ChromeAlertView::ChromeAlertView(const std::string& title, const std::string& message,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles)
    : CustomAlertView(title, message, delegate, std::move(cancelButtonTitle), std::move(otherButtonTitles)) {
    setUpChrome();
}

ChromeAlertView::ChromeAlertView(const std::string& title, const std::string& message,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                 std::shared_ptr<ui::View> customButtonsView)
    : CustomAlertView(title, message, delegate, std::move(customButtonsView)) {
    setUpChrome();
}

ChromeAlertView::ChromeAlertView(const std::string& title, std::shared_ptr<ui::View> customView,
                                 const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::optional<std::string> otherButtonTitle)
    : CustomAlertView(title, std::move(customView), delegate, std::move(cancelButtonTitle),
                      std::move(otherButtonTitle)) {
    setUpChrome();
}

void ChromeAlertView::setUpChrome() {
    dropShadowSize_ = 10;
    cornerSize_ = 8;
    if (DeviceType::isiPadUI()) {
        headerYPadding_ = 10;
        xPadding_ = 25;
        yPadding_ = 25;
    } else {
        headerYPadding_ = 20;
        xPadding_ = 18;
        yPadding_ = 5;
    }
    buttonAlignment_ = ButtonsStacked;
    setContentMode(ui::ViewContentMode::Redraw);
    titleSeperator_ = std::make_shared<ui::ImageView>(gfx::Image::named("alert-chrome-title-seperator.png"));
    addSubview(titleSeperator_);
    shadowImage_ = stretchable("alert-chrome-shadow.png", 40, 40);
}

void ChromeAlertView::showInView(const std::shared_ptr<ui::View>& view) {
    if (isVisible()) return;
    if (customButtonsView() && customButtonsView()->superview().get() != this)
        addSubview(customButtonsView());
    styleButtons();
    styleLabels();
    titleLabel()->setText(title());
    messageLabel()->setText(message());
    CustomAlertView::showInView(view);
}

void ChromeAlertView::styleButtons() {
    const auto all = buttons();
    const bool sideBySide = buttonAlignment_ == ButtonsSideBySide;
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto& button = *all[i];
        if (sideBySide) {
            button.setBackgroundImage(stretchable("alert-chrome-button-bg.png", 30, 26),
                                      ui::ControlStateNormal);
            button.setBackgroundImage(stretchable("alert-chrome-button-bg-down.png", 30, 26),
                                      ui::ControlStateHighlighted);
            button.titleLabel()->setFont(buttonFont(18));
        } else {
            button.setBackgroundImage(stretchable("alert-chrome-button-vertical-bg.png", 30, 26),
                                      ui::ControlStateNormal);
            // The last row meets the panel's rounded bottom corners.
            button.setBackgroundImage(i + 1 == all.size()
                                          ? stretchable("alert-chrome-button-vertical-down-b-bg.png", 40, 26)
                                          : stretchable("alert-chrome-button-vertical-down-bg.png", 30, 26),
                                      ui::ControlStateHighlighted);
            button.titleLabel()->setFont(buttonFont(20));
        }
        // Ink on the light metal: the accent for actions, quieter grey for the way out, the
        // destructive colour for what cannot be undone.
        const int index = button.tag();
        using ui::look::Family;
        button.setTitleColor(
            index == destructiveButtonIndex() ? ui::look::color("DestructiveColor", Family::Light)
            : index == cancelButtonIndex()    ? ui::look::color("SecondaryTextColor", Family::Light)
                                              : ui::look::color("AccentTextColor", Family::Light),
            ui::ControlStateNormal);
        button.titleLabel()->setNumberOfLines(2);
        button.setTitleEdgeInsets({8, 0, 0, 0});
        button.setTitleShadowColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
        button.titleLabel()->setShadowOffset({0, 1});
    }
}

void ChromeAlertView::styleLabels() {
    const bool pad = DeviceType::isiPadUI();
    auto& title = *titleLabel();
    title.setTextAlignment(gfx::TextAlignment::Center);
    title.setBackgroundColor(gfx::Color::clear());
    title.setShadowColor(gfx::Color::whiteColor());
    title.setShadowOffset({0, 1});
    if (auto gradient = gfx::Image::named("alert-chrome-title-gradient.png"))
        title.setTextColor(gfx::Color::pattern(gradient));
    title.setFont(gfx::Font::boldSystemFont(pad ? 24 : 17));
    title.setNumberOfLines(0);
    title.setLineBreakMode(gfx::LineBreakMode::WordWrap);

    auto& message = *messageLabel();
    message.setTextAlignment(gfx::TextAlignment::Center);
    message.setBackgroundColor(gfx::Color::clear());
    message.setTextColor(ui::look::color("TextColor", ui::look::Family::Light));
    message.setShadowColor(gfx::Color::whiteColor());
    message.setShadowOffset({0, 1});
    message.setNumberOfLines(10);
    message.setLineBreakMode(gfx::LineBreakMode::WordWrap);
    message.setFont(gfx::Font::systemFont(pad ? 19 : 15));
    width_ = pad ? 470 : 300;
}

double ChromeAlertView::heightForWidth(double w) const {
    const double d = dropShadowSize_;
    double h = textHeight(*titleLabel(), w) + headerYPadding_;
    const double count = double(numberOfButtons());
    const bool stacked = buttonAlignment_ == ButtonsStacked;
    if (!message().empty()) {
        h += textHeight(*messageLabel(), (w - 2 * d - 4 * xPadding_) * kLabelWidthRatio);
        h += customButtonsView() ? customButtonsView()->frame().height() : stacked ? 60 * count : 120;
    } else if (customView()) {
        h += customView()->frame().height();
        h += customButtonsView() ? customButtonsView()->frame().height() - yPadding_
             : stacked           ? 30 * count
                                 : 60;
    }
    return std::max(kMinimumHeight, h + 2 * d + headerYPadding_ + 20 + yPadding_);
}

void ChromeAlertView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double W = b.width(), H = b.height();
    const double d = dropShadowSize_, xp = xPadding_, yp = yPadding_;
    const double f = W - 2 * d - 2 * xp;
    const double lw = kLabelWidthRatio * f;
    const double x = d + xp;
    double y = d + yp;
    const double bottom = H - d - yp;

    auto wrapped = [lw](const ui::Label& label) {
        if (label.text().empty()) return gfx::Size{lw, 0};
        return gfx::measureText(label.text(), *label.font(), {lw, 1000}, gfx::LineBreakMode::WordWrap);
    };
    const gfx::Size titleSize = wrapped(*titleLabel());
    const gfx::Size messageSize = customView() ? customView()->frame().size : wrapped(*messageLabel());

    titleLabel()->setFrame(gfx::Rect(x, y + headerYPadding_, lw, std::ceil(titleSize.height)));
    y += 2 * headerYPadding_ + titleLabel()->frame().height();

    const double separatorHeight = titleSeperator_->image() ? titleSeperator_->image()->size().height : 0;
    const double separatorWidth = kSeparatorWidthRatio * f;
    titleSeperator_->setFrame(gfx::Rect(x + f / 2 - separatorWidth / 2, y, separatorWidth, separatorHeight));

    const double below = y + separatorHeight + kSeparatorGap;
    if (customView()) {
        if (lw > 0) customView()->setFrame(gfx::Rect(x, below, lw, customView()->frame().height()));
    } else {
        messageLabel()->setFrame(gfx::Rect(x, below, lw, std::ceil(messageSize.height)));
    }

    if (customButtonsView()) {
        const double p = customButtonsView()->frame().height();
        customButtonsView()->setFrame(gfx::Rect(d, bottom + yp - p, W - 2 * d, p));
        return;
    }
    const auto all = buttons();
    if (all.empty()) return;
    if (buttonAlignment_ == ButtonsStacked) {
        double top = bottom + yp - kStackedButtonHeight * double(all.size());
        for (const auto& button : all) {
            button->setFrame(gfx::Rect(d, top, W - 2 * d, kStackedButtonHeight));
            top += kStackedButtonHeight;
        }
        return;
    }
    const double slot = (W - 2 * d - 2 * xp - kSideBySideInset) / double(all.size());
    const double gap = all.size() == 1 ? 0 : kSideBySideGap;
    const double top = bottom - 60;
    double centerX = x + kSideBySideInset / 2 + slot / 2;
    for (const auto& button : all) {
        button->setFrame(gfx::Rect(centerX - (slot - gap) / 2, top, slot - gap, kSideBySideButtonHeight));
        centerX += slot;
    }
}

void ChromeAlertView::drawRoundedRect(const gfx::Rect& r, gfx::Context& context, double radius) {
    const double minX = r.minX(), midX = r.midX(), maxX = r.maxX();
    const double minY = r.minY(), midY = r.midY(), maxY = r.maxY();
    context.moveTo(minX, midY);
    context.addArcToPoint(minX, minY, midX, minY, radius);
    context.addArcToPoint(maxX, minY, maxX, midY, radius);
    context.addArcToPoint(maxX, maxY, midX, maxY, radius);
    context.addArcToPoint(minX, maxY, minX, midY, radius);
    context.closePath();
}

void ChromeAlertView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.save();
    context.setShouldAntialias(true);
    if (shadowImage_) shadowImage_->draw(context, b, gfx::BlendMode::Normal, kShadowAlpha);
    const gfx::Rect panel = gfx::inset(b, dropShadowSize_, dropShadowSize_);
    context.save();
    context.beginPath();
    drawRoundedRect(panel, context, cornerSize_);
    context.clip();
    // Light brushed metal: bright at the top, a soft fall to the bottom, lit along its top edge.
    const auto gradient = gfx::Gradient::make(
        {ui::look::color("ChromePanelTopColor"), ui::look::color("ChromePanelBottomColor")});
    context.drawLinearGradient(gradient, gfx::Point{panel.midX(), panel.minY()},
                               gfx::Point{panel.midX(), panel.maxY()});
    context.setFillColor(gfx::Color::whiteColor());
    context.fillRect(gfx::Rect(panel.x(), panel.y() + 1, panel.width(), 1));
    context.restore();
    context.beginPath();
    drawRoundedRect(gfx::inset(panel, 0.5, 0.5), context, cornerSize_ - 0.5);
    context.setStrokeColor(ui::look::color("ChromeRimColor"));
    context.setLineWidth(1);
    context.strokePath();
    context.restore();
}
