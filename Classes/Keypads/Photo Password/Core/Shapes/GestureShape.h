#pragma once
// One gesture of a photo password, drawn on the chosen picture. The kinds (circle, dot, line,
// triangle) keep the points that describe them, in the picture's coordinates, and are saved as
// keyed archives inside the account's credential.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

class GestureShape : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    void encodeWithCoder(fnd::Coder&) const override {}

protected:
    GestureShape() = default;
};
