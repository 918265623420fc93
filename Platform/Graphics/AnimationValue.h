#pragma once
// The values layer properties take when they are read or animated by key path: a number, a point,
// a size, a rectangle, a 3-D transform or a colour (none: the key is unknown or has no value).
// Interpolation works per kind; transforms are interpolated through their decomposition
// (translation, scale, rotation as a quaternion, perspective), so a half-way flip about the y axis
// is a quarter turn and not a squashed matrix.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Transform3D.h"

#include <string_view>
#include <variant>

namespace gfx {

using AnimationValue = std::variant<std::monostate, double, Point, Size, Rect, Transform3D, Color>;

inline bool hasValue(const AnimationValue& v) {
    return !std::holds_alternative<std::monostate>(v);
}

// a + (b − a)·t, per kind. Values of different kinds, and pattern colours, switch at t = 0.5.
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t);
// a + b (transforms: b applied after a), and a − b (transforms: a with b's effect taken off).
AnimationValue add(const AnimationValue& a, const AnimationValue& b);
AnimationValue subtract(const AnimationValue& a, const AnimationValue& b);
// v scaled by a factor (numbers and geometry; transforms interpolate from identity).
AnimationValue scale(const AnimationValue& v, double factor);

// The parts of a transform that its key paths name ("transform.rotation.z", "transform.scale").
struct TransformParts {
    double translation[3] = {0, 0, 0};
    double scale[3] = {1, 1, 1};
    double rotation[3] = {0, 0, 0};    // about x, y, z, applied in that order
    double perspective[3] = {0, 0, 0}; // m14, m24, m34 of the unrotated transform
};

TransformParts decompose(const Transform3D& t);
Transform3D compose(const TransformParts& parts);

// The component of a transform named by a key-path tail ("rotation.z", "scale", "translation.x"),
// and the transform with that component replaced. Unknown tails give none / the transform.
AnimationValue transformComponent(const Transform3D& t, std::string_view tail);
Transform3D withTransformComponent(const Transform3D& t, std::string_view tail, const AnimationValue& value);

} // namespace gfx
