#include "Classes/Keypads/Photo Password/Core/Shapes/LineGestureShape.h"

FND_DEFINE_CLASS(LineGestureShape, "LineGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

LineGestureShape::LineGestureShape(fnd::Coder& coder)
    : startPoint_(coder.decodePoint("startPoint")), endPoint_(coder.decodePoint("endPoint")) {}

void LineGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(startPoint_, "startPoint");
    coder.encodePoint(endPoint_, "endPoint");
}
