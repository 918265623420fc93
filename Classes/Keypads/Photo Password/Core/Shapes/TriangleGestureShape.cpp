#include "Classes/Keypads/Photo Password/Core/Shapes/TriangleGestureShape.h"

FND_DEFINE_CLASS(TriangleGestureShape, "TriangleGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

TriangleGestureShape::TriangleGestureShape(fnd::Coder& coder)
    : centerPoint_(coder.decodePoint("centerPoint")), pointA_(coder.decodePoint("pointA")),
      pointB_(coder.decodePoint("pointB")), pointC_(coder.decodePoint("pointC")) {}

void TriangleGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(centerPoint_, "centerPoint");
    coder.encodePoint(pointA_, "pointA");
    coder.encodePoint(pointB_, "pointB");
    coder.encodePoint(pointC_, "pointC");
}
