#include "Platform/Graphics/Color.h"

namespace gfx {

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c(0, 0, 0, 1);
    c.pattern_ = std::move(image);
    return c;
}

Color Color::withAlpha(double a) const {
    Color c = *this;
    c.a_ = a;
    return c;
}

} // namespace gfx
