#include "Platform/UIKit/BarDrawing.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/ImageName.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cmath>

namespace ui {

gfx::Color barBaseColor(BarStyle style, const std::optional<gfx::Color>& tint) {
    if (tint) return *tint;
    // The default bar is the light family's graphite, the black styles the dark family's bar.
    return look::color("BarColor", style == BarStyle::Default ? look::Family::Light : look::Family::Dark);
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
    context.setFillColor(base);
    context.fillRect(rect);
    context.setFillColor(shadeColor(base, -0.45));
    const double edgeY = edgeAtBottom ? rect.maxY() - 1 : rect.y();
    context.fillRect(gfx::Rect(rect.x(), edgeY, rect.width(), 1));
    context.restore();
}

gfx::Image::Ptr roundedFace(const gfx::Color& fill, double height, double radius, bool pressed) {
    const double cap = std::ceil(radius) + 1;
    const gfx::Size size{2 * cap + 1, height};
    const gfx::Color face = pressed ? shadeColor(fill, -0.3) : fill;
    gfx::beginImageContext(size, false, 0);
    gfx::Context* c = gfx::currentContext();
    c->addPath(gfx::Path::roundedRect(gfx::Rect(0.5, 0.5, size.width - 1, size.height - 1), radius));
    c->setFillColor(face);
    c->fillPath();
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image ? image->stretchable(int(cap), 0) : nullptr;
}

gfx::Image::Ptr barButtonFace(BarButtonFace face, const gfx::Color& barColor, bool pressed) {
    // 12 points of cap either side (16 on the arrow side of a back button), one stretching point.
    const double arrow = face == BarButtonFace::Back ? 10 : 0;
    const double leftCap = 6 + arrow, rightCap = 6;
    const gfx::Size size{leftCap + 1 + rightCap, 30};
    gfx::Color fill = face == BarButtonFace::Done ? look::color("AccentColor") : shadeColor(barColor, 0.1);
    if (pressed)
        fill = face == BarButtonFace::Done ? look::color("AccentPressedColor") : shadeColor(barColor, 0.2);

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
        c->addPath(gfx::Path::roundedRect(r, look::metric("CornerRadiusBarButton")));
    }
    c->setFillColor(fill);
    c->fillPath();
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image ? image->stretchable(int(leftCap), 0) : nullptr;
}

} // namespace ui

namespace ui {

namespace {

constexpr double kBarDrawingButtonHeight = 30;
constexpr double kMinButtonWidth = 32;

void styleTitle(Button& b) {
    b.titleLabel()->setOpaque(false);
    b.titleLabel()->setFont(gfx::Font::boldSystemFont(look::metric("TypeSizeBarButton")));
    b.setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
    b.setTitleColor(gfx::Color::white(1, 0.45), ControlStateDisabled);
}

void sizeButton(Button& b, double fixedWidth) {
    Size fit = b.sizeThatFits({gfx::kUnbounded, kBarDrawingButtonHeight});
    double w = fixedWidth > 0 ? fixedWidth : std::max(kMinButtonWidth, std::ceil(fit.width));
    Rect f = b.frame();
    f.size = {w, kBarDrawingButtonHeight};
    b.setFrame(f);
}

const char* glyphName(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Add: return "system-add";
    case BarButtonSystemItem::Compose: return "system-compose";
    case BarButtonSystemItem::Reply: return "system-reply";
    case BarButtonSystemItem::Action: return "system-action";
    case BarButtonSystemItem::Organize: return "system-organize";
    case BarButtonSystemItem::Bookmarks: return "system-bookmarks";
    case BarButtonSystemItem::Search: return "system-search";
    case BarButtonSystemItem::Refresh: return "system-refresh";
    case BarButtonSystemItem::Stop: return "system-stop";
    case BarButtonSystemItem::Camera: return "system-camera";
    case BarButtonSystemItem::Trash: return "system-trash";
    case BarButtonSystemItem::Play: return "system-play";
    case BarButtonSystemItem::Pause: return "system-pause";
    case BarButtonSystemItem::Rewind: return "system-rewind";
    case BarButtonSystemItem::FastForward: return "system-fast-forward";
    case BarButtonSystemItem::Undo: return "system-undo";
    case BarButtonSystemItem::Redo: return "system-redo";
    default: return "system-item";
    }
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
    // In a toolbar plain items and the system's glyphs show bare, as icons on the bar.
    const bool bare = !inNavigationBar && (item.style() == BarButtonItemStyle::Plain || (system && image));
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
    const gfx::Size size{20, 20};
    gfx::beginImageContext(size, false, 0);
    gfx::Context* c = gfx::currentContext();
    c->setFillColor(gfx::Color::whiteColor());
    c->setStrokeColor(gfx::Color::whiteColor());
    c->setLineWidth(2.5);
    c->setLineCap(gfx::LineCap::Round);
    c->setLineJoin(gfx::LineJoin::Round);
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
        // A bin in outline: lid with its handle, a tapering body with two ribs.
        c->setLineWidth(1.6);
        c->beginPath();
        c->moveTo(2.5, 5), c->lineTo(17.5, 5);
        c->moveTo(7.5, 5), c->lineTo(7.5, 2.5), c->lineTo(12.5, 2.5), c->lineTo(12.5, 5);
        c->moveTo(4.5, 5), c->lineTo(5.5, 18), c->lineTo(14.5, 18), c->lineTo(15.5, 5);
        c->moveTo(8.5, 8), c->lineTo(8.7, 15);
        c->moveTo(11.5, 8), c->lineTo(11.3, 15);
        c->strokePath();
        break;
    case BarButtonSystemItem::Action:
        // A tray with an arrow leaving it.
        c->setLineWidth(1.75);
        c->beginPath();
        c->moveTo(7, 8), c->lineTo(4, 8), c->lineTo(4, 18), c->lineTo(16, 18), c->lineTo(16, 8),
            c->lineTo(13, 8);
        c->moveTo(10, 12), c->lineTo(10, 1.5);
        c->moveTo(6.5, 5), c->lineTo(10, 1.5), c->lineTo(13.5, 5);
        c->strokePath();
        break;
    case BarButtonSystemItem::Refresh:
    case BarButtonSystemItem::Reply:
    case BarButtonSystemItem::Undo:
    case BarButtonSystemItem::Redo:
        c->setLineWidth(1.75);
        c->beginPath();
        c->addArc(10, 10.5, 6.5, 0, 4.7, false);
        c->strokePath();
        c->beginPath();
        c->moveTo(9, 1), c->lineTo(12.5, 4), c->lineTo(9, 7);
        c->strokePath();
        break;
    case BarButtonSystemItem::Search:
        c->setLineWidth(1.75);
        c->strokeEllipse(gfx::Rect(2.5, 2.5, 11, 11));
        c->beginPath();
        c->moveTo(12, 12), c->lineTo(17.5, 17.5);
        c->strokePath();
        break;
    case BarButtonSystemItem::Camera:
        c->setLineWidth(1.75);
        c->beginPath();
        c->moveTo(2, 7), c->lineTo(6, 7), c->lineTo(7.5, 4.5), c->lineTo(12.5, 4.5), c->lineTo(14, 7);
        c->lineTo(18, 7), c->lineTo(18, 16.5), c->lineTo(2, 16.5), c->closePath();
        c->strokePath();
        c->strokeEllipse(gfx::Rect(7, 8.5, 6, 6));
        break;
    case BarButtonSystemItem::Compose:
        // A sheet and a pencil across it.
        c->setLineWidth(1.75);
        c->beginPath();
        c->moveTo(10, 4), c->lineTo(3, 4), c->lineTo(3, 17), c->lineTo(16, 17), c->lineTo(16, 10);
        c->moveTo(8, 12), c->lineTo(8.5, 9.5), c->lineTo(16, 2), c->lineTo(18, 4), c->lineTo(10.5, 11.5);
        c->closePath();
        c->strokePath();
        break;
    case BarButtonSystemItem::Organize:
        // A folder.
        c->setLineWidth(1.75);
        c->beginPath();
        c->moveTo(2.5, 5), c->lineTo(8, 5), c->lineTo(10, 7), c->lineTo(17.5, 7), c->lineTo(17.5, 16.5);
        c->lineTo(2.5, 16.5), c->closePath();
        c->strokePath();
        break;
    case BarButtonSystemItem::Bookmarks:
        // An open book.
        c->setLineWidth(1.75);
        c->beginPath();
        c->moveTo(10, 5.5), c->lineTo(10, 17);
        c->moveTo(10, 5.5), c->lineTo(2.5, 3.5), c->lineTo(2.5, 15), c->lineTo(10, 17), c->lineTo(17.5, 15);
        c->lineTo(17.5, 3.5), c->closePath();
        c->strokePath();
        break;
    default:
        drawn = false;
        break;
    }
    auto image = drawn ? gfx::imageFromCurrentImageContext() : nullptr;
    gfx::endImageContext();
    // Named, so whoever reads the bar by its pictures' names finds the item too.
    if (image) gfx::setImageName(image, glyphName(item));
    return image;
}

} // namespace ui
