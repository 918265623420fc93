#include "Classes/Keypads/Photo Password/Core/Shapes/GestureShape.h"

FND_DEFINE_CLASS(GestureShape, "GestureShape", fnd::Object, c) {}
