#pragma once
// A colour gradient in device RGB: colours at locations 0..1 (evenly spread when none are given).

#include "Platform/Graphics/Color.h"

#include <vector>

namespace gfx {

struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;

    // Null-like (no colours) when the counts disagree.
    static Gradient make(std::vector<Color> colors, std::vector<double> locations = {});
    bool isValid() const { return !colors.empty() && colors.size() == locations.size(); }
};

} // namespace gfx
