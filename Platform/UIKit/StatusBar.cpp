#include "Platform/UIKit/StatusBar.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UIKit/Look.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

namespace ui {

namespace {

constexpr double kSideInset = 6;
constexpr double kBarWidth = 3;
constexpr double kBarGap = 1.5;
constexpr int kSignalBars = 5;
constexpr double kBatteryWidth = 24;
constexpr double kBatteryHeight = 11;
// What the stand-in's battery holds: a device on the desk, mostly charged.
constexpr double kBatteryLevel = 0.8;

void drawSignal(gfx::Context& c, const gfx::Rect& strip, const gfx::Color& ink) {
    const double bottom = strip.midY() + 5;
    for (int i = 0; i < kSignalBars; ++i) {
        const double h = 3 + 2 * i;
        c.setFillColor(ink);
        c.addPath(gfx::Path::roundedRect(
            gfx::Rect(strip.x() + kSideInset + i * (kBarWidth + kBarGap), bottom - h, kBarWidth, h), 0.75));
        c.fillPath();
    }
}

void drawBattery(gfx::Context& c, const gfx::Rect& strip, const gfx::Color& ink) {
    const gfx::Rect body(strip.maxX() - kSideInset - 2 - kBatteryWidth, strip.midY() - kBatteryHeight / 2,
                         kBatteryWidth, kBatteryHeight);
    c.setStrokeColor(ink.withAlpha(ink.alpha() * 0.55));
    c.setLineWidth(1);
    c.addPath(gfx::Path::roundedRect(gfx::inset(body, 0.5, 0.5), 2.5));
    c.strokePath();
    c.setFillColor(ink.withAlpha(ink.alpha() * 0.55));
    c.addPath(gfx::Path::roundedRect(gfx::Rect(body.maxX() + 0.5, body.midY() - 2, 1.5, 4), 0.75));
    c.fillPath();
    c.setFillColor(ink);
    const gfx::Rect level = gfx::inset(body, 2, 2);
    c.addPath(gfx::Path::roundedRect(
        gfx::Rect(level.x(), level.y(), level.width() * kBatteryLevel, level.height()), 1));
    c.fillPath();
}

// The time's label: its font made once for the look's type size, laid out again only when the
// text or the drawing changes.
gfx::TextLayout& timeLabel() {
    thread_local std::unique_ptr<gfx::TextLayout> label;
    const double size = look::metric("TypeSizeStatusBar");
    if (!label || label->font().pointSize() != size)
        label = std::make_unique<gfx::TextLayout>(gfx::Font::boldSystemFont(size), gfx::LineBreakMode::Clip,
                                                  gfx::TextAlignment::Center);
    return *label;
}

} // namespace

std::string StatusBar::timeText() {
    static const fnd::DateFormatter formatter("h:mm a");
    // Every frame asks, and the text changes once a minute: format only when the minute turns.
    // Zone offsets are whole minutes, so a minute of the clock is a minute of the text.
    thread_local double formattedMinute = std::numeric_limits<double>::quiet_NaN();
    thread_local std::string text;
    const fnd::Date now = fnd::Clock::date();
    const double minute = std::floor(now.unixSeconds() / 60);
    if (minute != formattedMinute) {
        text = formatter.stringFromDate(now);
        formattedMinute = minute;
    }
    return text;
}

gfx::Color StatusBar::fillColor(StatusBarStyle style) {
    switch (style) {
    case StatusBarStyle::Default:
        return look::color("BackgroundColor", look::Family::Light);
    case StatusBarStyle::BlackOpaque:
        return look::color("BarColor", look::Family::Dark);
    case StatusBarStyle::BlackTranslucent:
        break;
    }
    return look::color("BarColor", look::Family::Dark).withAlpha(0.6);
}

gfx::Color StatusBar::inkColor(StatusBarStyle style) {
    return style == StatusBarStyle::Default ? look::color("TextColor", look::Family::Light)
                                            : look::color("BarTextColor", look::Family::Dark);
}

namespace {

// The picture of an opaque bar last drawn, and what it shows: every frame that reaches the bar
// draws it, and what it shows changes once a minute.
struct DrawnBar {
    std::string time;
    gfx::Color fill, ink;
    gfx::Size size;
    double scale = 0;
    double typeSize = 0;
    gfx::Image::Ptr picture;
};

// Whole device pixels, upright and unmirrored: a picture of the strip then lands pixel for pixel.
bool onWholePixels(const gfx::AffineTransform& t, const gfx::Rect& strip) {
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.a != t.d) return false;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    return whole(t.a * strip.x() + t.tx) && whole(t.d * strip.y() + t.ty) && whole(t.a * strip.width()) &&
           whole(t.d * strip.height());
}

} // namespace

void StatusBar::draw(gfx::Context& context, const gfx::Rect& strip, StatusBarStyle style) {
    const gfx::Color fill = fillColor(style);
    const gfx::Color ink = inkColor(style);
    const gfx::AffineTransform ctm = context.ctm();
    // An opaque bar covers every pixel of its strip whatever lies under it: its picture is kept
    // and copied in while the time, the look and the scale stay the same (drawn as it is, not
    // seen through or blended otherwise).
    if (fill.alpha() >= 1 && !fill.isPattern() && onWholePixels(ctm, strip) && context.alpha() >= 1 &&
        context.blendMode() == gfx::BlendMode::Normal) {
        thread_local DrawnBar drawn;
        const std::string time = timeText();
        const double typeSize = look::metric("TypeSizeStatusBar");
        if (!drawn.picture || drawn.time != time || !(drawn.fill == fill) || !(drawn.ink == ink) ||
            drawn.size != strip.size || drawn.scale != ctm.a || drawn.typeSize != typeSize) {
            auto picture = gfx::Context::makeImage(strip.size, true, ctm.a);
            if (!picture) return;
            drawStrip(*picture, gfx::Rect(gfx::Point{0, 0}, strip.size), fill, ink);
            drawn = DrawnBar{time, fill, ink, strip.size, ctm.a, typeSize, picture->makeImage()};
        }
        drawn.picture->draw(context, strip);
        return;
    }
    drawStrip(context, strip, fill, ink);
}

void StatusBar::drawStrip(gfx::Context& context, const gfx::Rect& strip, const gfx::Color& fill,
                          const gfx::Color& ink) {
    context.save();
    context.clipToRect(strip);
    context.setFillColor(fill);
    context.fillRect(strip);
    drawSignal(context, strip, ink);
    drawBattery(context, strip, ink);
    gfx::TextLayout& label = timeLabel();
    const double lineHeight = label.font().lineHeight();
    label.draw(context, timeText(),
               gfx::Rect(strip.x(), strip.y() + (strip.height() - lineHeight) / 2, strip.width(), lineHeight),
               ink);
    context.restore();
}

void StatusBar::draw(gfx::Context& context) {
    const auto& app = Application::sharedApplication();
    const gfx::Rect frame = app.statusBarFrame();
    if (frame.isEmpty()) return;
    // The bar runs along the top of the interface as it is turned: draw it upright in a strip of
    // the interface's width, turned onto the screen.
    const double length = std::max(frame.width(), frame.height()), h = Application::kStatusBarHeight;
    context.save();
    switch (app.statusBarOrientation()) {
    case InterfaceOrientation::Portrait:
        context.translate(frame.x(), frame.y());
        break;
    case InterfaceOrientation::PortraitUpsideDown:
        context.translate(frame.maxX(), frame.maxY());
        context.rotate(std::numbers::pi);
        break;
    case InterfaceOrientation::LandscapeLeft:
        context.translate(frame.maxX(), frame.y());
        context.rotate(std::numbers::pi / 2);
        break;
    case InterfaceOrientation::LandscapeRight:
        context.translate(frame.x(), frame.maxY());
        context.rotate(-std::numbers::pi / 2);
        break;
    }
    draw(context, gfx::Rect(0, 0, length, h), app.statusBarStyle());
    context.restore();
}

} // namespace ui
