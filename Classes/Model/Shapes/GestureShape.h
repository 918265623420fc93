#pragma once
// One gesture of a photo password, drawn on the chosen picture. The kinds (circle, dot, line,
// triangle) keep the points that describe them, in the picture's coordinates, and are saved as
// keyed archives inside the account's credential.
//
// Recognition: each kind brings a recogniser that turns the trace of one touch (touch-down, every
// move, lift-off) into a shape or refuses it; shapeForTouches runs the registered recognisers in
// registration order and keeps the best score. Points and thresholds are single-precision floats
// and the trigonometry runs in double precision, so the same trace always gives the same shape.
// Main thread only, as touch handling is.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Context;
}

class GestureShape : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    using TouchPoints = std::vector<fnd::Point>;
    // A kind's recogniser: a new shape, or null when the trace is not of that kind.
    using Recogniser = std::function<std::shared_ptr<GestureShape>(const TouchPoints&)>;

    // --- The registry of shape kinds -------------------------------------------------------------

    // Appends a kind to the registry; its recogniser is the one registered under that name with
    // registerRecogniser (a name without one is skipped by shapeForTouches). The four kinds of
    // this system register themselves, circle, dot, line, triangle, before the first lookup.
    static void registerShapeClassName(const std::string& name);
    static void registerRecogniser(const std::string& name, Recogniser recogniser);
    static std::vector<std::string> registeredShapeClassNames();

    // The recognised shape, or null when no kind accepts the trace. With the remote property
    // "photoPasswordFirstMatch" on, the first kind in registry order that accepts it wins;
    // otherwise the highest score, ties keeping the earlier kind.
    static std::shared_ptr<GestureShape> shapeForTouches(const TouchPoints& points);
    // The base kind recognises nothing.
    static std::shared_ptr<GestureShape> shapeFromTouches(const TouchPoints& points);

    // --- Geometry helpers, float results computed in double precision ---------------------------

    static float distanceFromPointA(fnd::Point a, fnd::Point b);
    // Bearing of b seen from a, clockwise from up: 0 up, 90 right, 180 down, 270 left.
    static float angleFromPointA(fnd::Point a, fnd::Point b);
    // The angle between the directions a1→a2 and b1→b2, 0 to 180; 0 when either has no length.
    static float angleBetweenLineA(fnd::Point a1, fnd::Point a2, fnd::Point b1, fnd::Point b2);
    // The number of straight edges of the trace; appends corner points to `cornerResults` when
    // given (see the source for the walk).
    static unsigned straightEdgeCountForTouches(const TouchPoints& points, std::vector<fnd::Point>* cornerResults,
                                                float minCornerAngle, float maxEdgeAngle,
                                                float minEdgeDistancePercent, bool cornerAtEnd);
    // The recognisers' reasons for refusing a trace. They describe what was drawn, so they never
    // leave the process: the hook keeps nothing.
    static void recognitionDebug(const std::string& message);

    // --- The shape ---------------------------------------------------------------------------------

    GestureShape();

    // The kind's own fields, never the credential's secrets beyond the shape itself; for
    // diagnostics, not for logs (a stored shape is part of a password).
    virtual std::string description() const;
    // Whether the other shape is of exactly this kind and close enough to unlock.
    virtual bool roughlyMatchesShape(const GestureShape& other) const;
    // Draws the figure with a black outline, then the badge; nothing when renderAlpha ≤ 0.
    void drawShapeInContext(gfx::Context& context);
    // An arrowhead with its tip at `point`, pointing along `direction`.
    void drawDirectionArrowInContext(gfx::Context& context, fnd::Point point, fnd::Point direction);
    virtual fnd::Point badgePosition() const { return {}; }

    void encodeWithCoder(fnd::Coder&) const override {}

    const gfx::Color& renderColor() const { return renderColor_; }
    void setRenderColor(const gfx::Color& color) { renderColor_ = color; }
    float renderAlpha() const { return renderAlpha_; }
    void setRenderAlpha(float alpha) { renderAlpha_ = alpha; }
    const gfx::Image::Ptr& badgeImage() const { return badgeImage_; }
    void setBadgeImage(gfx::Image::Ptr image) { badgeImage_ = std::move(image); }
    float score() const { return score_; }
    void setScore(float score) { score_ = score; }

protected:
    // Sets blending, round caps and opacity; kinds call it first, then draw their figure.
    virtual void drawShapeFigure(gfx::Context& context);

private:
    gfx::Color renderColor_;
    float renderAlpha_ = 1.0f;
    gfx::Image::Ptr badgeImage_;
    float score_ = 0;
};
