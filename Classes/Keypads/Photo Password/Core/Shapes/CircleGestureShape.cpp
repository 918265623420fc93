#include "Classes/Keypads/Photo Password/Core/Shapes/CircleGestureShape.h"

FND_DEFINE_CLASS(CircleGestureShape, "CircleGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

CircleGestureShape::CircleGestureShape(fnd::Coder& coder)
    : centerPoint_(coder.decodePoint("centerPoint")), radius_(coder.decodeFloat("radius")),
      direction_(coder.decodeInt("direction")) {}

void CircleGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(centerPoint_, "centerPoint");
    coder.encodeFloat(radius_, "radius");
    coder.encodeInt(direction_, "direction");
}
