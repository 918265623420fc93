#include "Classes/Keypads/Photo Password/Core/Shapes/DotGestureShape.h"

FND_DEFINE_CLASS(DotGestureShape, "DotGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

DotGestureShape::DotGestureShape(fnd::Coder& coder) : dotPoint_(coder.decodePoint("dotPoint")) {}

void DotGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(dotPoint_, "dotPoint");
}
