#include "Platform/UIKit/BarDrawing.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Button.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const gfx::Color kDefaultBar = gfx::Color::rgb8(104, 122, 143);
const gfx::Color kBlackBar = gfx::Color::rgb8(24, 24, 24);
const gfx::Color kDoneBlue = gfx::Color::rgb8(52, 104, 196);

} // namespace

gfx::Color barBaseColor(BarStyle style, const std::optional<gfx::Color>& tint) {
    if (tint) return *tint;
    return style == BarStyle::Default ? kDefaultBar : kBlackBar;
}

gfx::Color shadeColor(const gfx::Color& c, double amount) {
    const double t = std::clamp(amount < 0 ? -amount : amount, 0.0, 1.0);
    const double target = amount < 0 ? 0 : 1;
    auto mix = [&](double v) { return v + (target - v) * t; };
    return gfx::Color(mix(c.red()), mix(c.green()), mix(c.blue()), c.alpha());
}

void drawBarBackground(gfx::Context& context, const gfx::Rect& rect, const gfx::Color& base, bool translucent,
                       bool edgeAtBottom) {
    context.save();
    if (translucent) context.setAlpha(context.alpha() * 0.85);
    context.clipToRect(rect);
    auto gradient = gfx::Gradient::make({shadeColor(base, 0.18), base});
    context.drawLinearGradient(gradient, {rect.x(), rect.y()}, {rect.x(), rect.maxY()});
    context.setFillColor(shadeColor(base, -0.45));
    const double edgeY = edgeAtBottom ? rect.maxY() - 1 : rect.y();
    context.fillRect(gfx::Rect(rect.x(), edgeY, rect.width(), 1));
    context.restore();
}

gfx::Image::Ptr roundedFace(const gfx::Color& fill, double height, double radius, bool pressed) {
    const double cap = std::ceil(radius) + 1;
    const gfx::Size size(2 * cap + 1, height);
    const gfx::Color face = pressed ? shadeColor(fill, -0.3) : fill;
    gfx::beginImageContext(size, false, 0);
    gfx::Context* c = gfx::currentContext();
    c->addPath(gfx::Path::roundedRect(gfx::Rect(0.5, 0.5, size.width - 1, size.height - 1), radius));
    c->setFillColor(face);
    c->setStrokeColor(shadeColor(face, -0.4));
    c->setLineWidth(1);
    c->drawPath(gfx::PathDrawingMode::FillStroke);
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image ? image->stretchable(int(cap), 0) : nullptr;
}

gfx::Image::Ptr barButtonFace(BarButtonFace face, const gfx::Color& barColor, bool pressed) {
    // 12 points of cap either side (16 on the arrow side of a back button), one stretching point.
    const double arrow = face == BarButtonFace::Back ? 10 : 0;
    const double leftCap = 6 + arrow, rightCap = 6;
    const gfx::Size size(leftCap + 1 + rightCap, 30);
    gfx::Color fill = face == BarButtonFace::Done ? kDoneBlue : shadeColor(barColor, -0.12);
    if (pressed) fill = shadeColor(fill, -0.3);

    gfx::beginImageContext(size, false, 0);
    gfx::Context* c = gfx::currentContext();
    const gfx::Rect r(0.5, 0.5, size.width - 1, size.height - 1);
    c->beginPath();
    if (face == BarButtonFace::Back) {
        const double radius = 5;
        c->moveTo(r.x(), r.midY());
        c->lineTo(r.x() + arrow, r.y());
        c->lineTo(r.maxX() - radius, r.y());
        c->addArcToPoint(r.maxX(), r.y(), r.maxX(), r.y() + radius, radius);
        c->lineTo(r.maxX(), r.maxY() - radius);
        c->addArcToPoint(r.maxX(), r.maxY(), r.maxX() - radius, r.maxY(), radius);
        c->lineTo(r.x() + arrow, r.maxY());
        c->closePath();
    } else {
        c->addPath(gfx::Path::roundedRect(r, 5));
    }
    c->setFillColor(fill);
    c->setStrokeColor(shadeColor(fill, -0.4));
    c->setLineWidth(1);
    c->drawPath(gfx::PathDrawingMode::FillStroke);
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image ? image->stretchable(int(leftCap), 0) : nullptr;
}

} // namespace ui

namespace ui {

namespace {

constexpr double kButtonHeight = 30;
constexpr double kButtonFontSize = 12;
constexpr double kMinButtonWidth = 32;

void styleTitle(Button& b) {
    b.titleLabel()->setOpaque(false);
    b.titleLabel()->setFont(gfx::Font::boldSystemFont(kButtonFontSize));
    b.setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
    b.setTitleColor(gfx::Color::white(1, 0.45), ControlStateDisabled);
}

void sizeButton(Button& b, double fixedWidth) {
    Size fit = b.sizeThatFits({gfx::kUnbounded, kButtonHeight});
    double w = fixedWidth > 0 ? fixedWidth : std::max(kMinButtonWidth, std::ceil(fit.width));
    Rect f = b.frame();
    f.size = {w, kButtonHeight};
    b.setFrame(f);
}

} // namespace

BarMetrics barMetricsForHeight(double height) {
    return height < 44 ? BarMetrics::LandscapePhone : BarMetrics::Default;
}

std::shared_ptr<Button> makeBarButton(const BarButtonItem::Ptr& item, const gfx::Color& barColor,
                                      bool inNavigationBar, BarMetrics metrics) {
    auto b = std::make_shared<Button>();
    styleTitle(*b);
    b->setContentEdgeInsets({0, 10, 0, 10});
    b->addTarget(fnd::TargetAction(item, "sendAction",
                                   std::function<void(BarButtonItem&, fnd::Object*)>(
                                       [](BarButtonItem& i, fnd::Object*) { i.sendAction(); })),
                 ControlEventTouchUpInside);
    updateBarButton(*b, *item, barColor, inNavigationBar, metrics);
    return b;
}

void updateBarButton(Button& b, const BarButtonItem& item, const gfx::Color& barColor, bool inNavigationBar,
                     BarMetrics metrics) {
    const auto system = item.systemItem();
    const std::string title = item.displayTitle();
    gfx::Image::Ptr image = item.image();
    if (!image && system && title.empty()) image = systemItemGlyph(*system);
    b.setTitle(image ? std::nullopt : std::optional<std::string>(title), ControlStateNormal);
    b.setImage(image, ControlStateNormal);

    const gfx::Color base = item.tintColor() ? *item.tintColor() : barColor;
    const bool bare = !inNavigationBar && item.style() == BarButtonItemStyle::Plain;
    if (bare) {
        for (ControlState state :
             {ControlStateNormal, ControlStateHighlighted, ControlStateDisabled, ControlStateSelected})
            b.setBackgroundImage(nullptr, state);
        b.setShowsTouchWhenHighlighted(true);
    } else if (auto themed = item.resolvedBackgroundImage(ControlStateNormal, metrics)) {
        // The item's own faces; a state without one shows the normal face.
        b.setBackgroundImage(themed, ControlStateNormal);
        for (ControlState state : {ControlStateHighlighted, ControlStateDisabled, ControlStateSelected})
            b.setBackgroundImage(item.resolvedBackgroundImage(state, metrics), state);
        b.setShowsTouchWhenHighlighted(false);
    } else {
        const BarButtonFace face =
            item.style() == BarButtonItemStyle::Done ? BarButtonFace::Done : BarButtonFace::Bordered;
        b.setBackgroundImage(barButtonFace(face, base, false), ControlStateNormal);
        b.setBackgroundImage(barButtonFace(face, base, true), ControlStateHighlighted);
        b.setBackgroundImage(nullptr, ControlStateDisabled);
        b.setBackgroundImage(nullptr, ControlStateSelected);
        b.setShowsTouchWhenHighlighted(false);
    }
    b.setEnabled(item.isEnabled());
    sizeButton(b, item.width());
}

std::shared_ptr<Button> makeBackButton(const gfx::Color& barColor) {
    auto b = std::make_shared<Button>();
    styleTitle(*b);
    b->setContentEdgeInsets({0, 15, 0, 8});
    b->setBackgroundImage(barButtonFace(BarButtonFace::Back, barColor, false), ControlStateNormal);
    b->setBackgroundImage(barButtonFace(BarButtonFace::Back, barColor, true), ControlStateHighlighted);
    return b;
}

void updateBackButton(Button& b, const BarButtonItem& item, const gfx::Color& barColor, BarMetrics metrics) {
    const bool themed = item.resolvedBackButtonBackgroundImage(ControlStateNormal, metrics) != nullptr;
    for (ControlState state : {ControlStateNormal, ControlStateHighlighted, ControlStateDisabled}) {
        gfx::Image::Ptr face;
        if (themed)
            face = item.resolvedBackButtonBackgroundImage(state, metrics);
        else if (state != ControlStateDisabled)
            face = barButtonFace(BarButtonFace::Back, barColor, state == ControlStateHighlighted);
        b.setBackgroundImage(face, state);
    }
}

void setBackButtonTitle(Button& b, const std::string& title) {
    if (b.titleForState(ControlStateNormal) == title && b.frame().width() > 0) return;
    b.setTitle(title, ControlStateNormal);
    // A long title would crowd the bar's own title out: at most 120 points.
    sizeButton(b, 0);
    if (b.frame().width() > 120) {
        Rect f = b.frame();
        f.size.width = 120;
        b.setFrame(f);
    }
}

gfx::Image::Ptr systemItemGlyph(BarButtonSystemItem item) {
    const gfx::Size size(20, 20);
    gfx::beginImageContext(size, false, 0);
    gfx::Context* c = gfx::currentContext();
    c->setFillColor(gfx::Color::whiteColor());
    c->setStrokeColor(gfx::Color::whiteColor());
    c->setLineWidth(2.5);
    bool drawn = true;
    auto triangle = [&](double x0, double x1) {
        c->beginPath();
        c->moveTo(x0, 3);
        c->lineTo(x1, 10);
        c->lineTo(x0, 17);
        c->closePath();
        c->fillPath();
    };
    switch (item) {
    case BarButtonSystemItem::Add:
        c->fillRect(gfx::Rect(8.5, 2, 3, 16));
        c->fillRect(gfx::Rect(2, 8.5, 16, 3));
        break;
    case BarButtonSystemItem::Play:
        triangle(4, 17);
        break;
    case BarButtonSystemItem::Pause:
        c->fillRect(gfx::Rect(4, 3, 4, 14));
        c->fillRect(gfx::Rect(12, 3, 4, 14));
        break;
    case BarButtonSystemItem::Stop:
        c->fillRect(gfx::Rect(4, 4, 12, 12));
        break;
    case BarButtonSystemItem::FastForward:
        triangle(2, 10);
        triangle(10, 18);
        break;
    case BarButtonSystemItem::Rewind:
        c->beginPath();
        c->moveTo(10, 3), c->lineTo(2, 10), c->lineTo(10, 17), c->closePath();
        c->moveTo(18, 3), c->lineTo(10, 10), c->lineTo(18, 17), c->closePath();
        c->fillPath();
        break;
    case BarButtonSystemItem::Trash:
        c->fillRect(gfx::Rect(3, 3, 14, 2));
        c->fillRect(gfx::Rect(8, 1, 4, 2));
        c->fillRect(gfx::Rect(5, 6, 10, 13));
        break;
    case BarButtonSystemItem::Action:
        c->strokeRect(gfx::Rect(3, 8, 14, 10));
        c->beginPath();
        c->moveTo(10, 1), c->lineTo(10, 12);
        c->strokePath();
        break;
    case BarButtonSystemItem::Refresh:
    case BarButtonSystemItem::Reply:
    case BarButtonSystemItem::Undo:
    case BarButtonSystemItem::Redo:
        c->beginPath();
        c->addArc(10, 10, 7, 0, 4.7, false);
        c->strokePath();
        break;
    case BarButtonSystemItem::Search:
        c->strokeEllipse(gfx::Rect(2, 2, 11, 11));
        c->beginPath();
        c->moveTo(12, 12), c->lineTo(18, 18);
        c->strokePath();
        break;
    case BarButtonSystemItem::Camera:
    case BarButtonSystemItem::Compose:
    case BarButtonSystemItem::Organize:
    case BarButtonSystemItem::Bookmarks:
        c->strokeRect(gfx::Rect(3, 5, 14, 11));
        break;
    default:
        drawn = false;
        break;
    }
    auto image = drawn ? gfx::imageFromCurrentImageContext() : nullptr;
    gfx::endImageContext();
    return image;
}

} // namespace ui
