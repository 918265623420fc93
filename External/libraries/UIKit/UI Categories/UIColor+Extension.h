#pragma once
// Named colours of the interface.

#include "Platform/Graphics/Color.h"

// The opaque blue of link-like text: "335086", red 51, green 80, blue 134 out of 255.
gfx::Color blueTextColor();
