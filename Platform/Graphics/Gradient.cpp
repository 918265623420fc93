#include "Platform/Graphics/Gradient.h"

namespace gfx {

Gradient Gradient::make(std::vector<Color> colors, std::vector<double> locations) {
    Gradient g;
    if (locations.empty() && !colors.empty()) {
        for (std::size_t i = 0; i < colors.size(); ++i)
            locations.push_back(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
    }
    if (locations.size() != colors.size()) return g;
    g.colors = std::move(colors);
    g.locations = std::move(locations);
    return g;
}

} // namespace gfx
