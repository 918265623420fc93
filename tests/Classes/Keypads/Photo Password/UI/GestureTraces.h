#pragma once
// Traces of the three kinds of gesture the photo-password tests draw, in a picture view's own
// coordinates, and a finger that draws them on the screen wherever that view is shown (moved or
// scaled). Header-only.

#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/View.h"
#include "support/Finger.h"

#include <cmath>
#include <numbers>

namespace pptest {

using Points = GestureShape::TouchPoints;

// A full loop from the top of the circle, clockwise on the screen, in 12-degree steps.
inline Points loop(fnd::Point centre, double radius) {
    Points points;
    for (double a = 0; a <= 360 + 1e-9; a += 12) {
        const double r = a * std::numbers::pi / 180;
        points.push_back({centre.x + radius * std::sin(r), centre.y - radius * std::cos(r)});
    }
    return points;
}

inline Points stroke(fnd::Point from, fnd::Point to, int segments = 12) {
    Points points;
    for (int i = 0; i <= segments; ++i) {
        const double t = double(i) / segments;
        points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    return points;
}

// A touch that goes down and up without moving.
inline Points tap(fnd::Point at) { return {at}; }

// A short zigzag no recogniser takes.
inline Points scribble(fnd::Point at) { return {at, {at.x + 20, at.y}, {at.x + 22, at.y + 3}}; }

// What the touch view records of a drawn trace: its points, and the lift-off where the last one was.
inline Points recorded(Points trace) {
    trace.push_back(trace.back());
    return trace;
}

// Draws the trace with one finger: down at the first point, a move to each further point, up.
inline void draw(testsupport::Finger& finger, const ui::View& view, const Points& trace) {
    auto onScreen = [&](fnd::Point p) { return view.convertPointToView(p, nullptr); };
    finger.down(onScreen(trace.front()));
    for (std::size_t i = 1; i < trace.size(); ++i) finger.move(onScreen(trace[i]));
    finger.up();
}

// A photo-like picture: sky, sun, two ranges of hills and a lake, so framing and shapes show.
inline gfx::Image::Ptr landscape(double w, double h) {
    auto c = gfx::Context::makeImage({w, h}, true, 1);
    c->setFillColor(gfx::Color::rgb8(0x6F, 0xA8, 0xD6));
    c->fillRect({0, 0, w, h});
    c->setFillColor(gfx::Color::rgb8(0xF4, 0xD0, 0x6F));
    c->fillEllipse({w * 0.68, h * 0.12, h * 0.18, h * 0.18});
    c->setFillColor(gfx::Color::rgb8(0x4B, 0x6C, 0x8C));
    c->beginPath();
    c->moveTo(0, h * 0.62);
    c->lineTo(w * 0.22, h * 0.34);
    c->lineTo(w * 0.42, h * 0.55);
    c->lineTo(w * 0.63, h * 0.30);
    c->lineTo(w, h * 0.58);
    c->lineTo(w, h);
    c->lineTo(0, h);
    c->closePath();
    c->fillPath();
    c->setFillColor(gfx::Color::rgb8(0x3E, 0x7D, 0x4F));
    c->beginPath();
    c->moveTo(0, h * 0.72);
    c->curveTo(w * 0.3, h * 0.60, w * 0.6, h * 0.80, w, h * 0.66);
    c->lineTo(w, h);
    c->lineTo(0, h);
    c->closePath();
    c->fillPath();
    c->setFillColor(gfx::Color::rgb8(0x2F, 0x5F, 0x86));
    c->fillEllipse({w * 0.18, h * 0.80, w * 0.5, h * 0.12});
    return c->makeImage();
}

} // namespace pptest
