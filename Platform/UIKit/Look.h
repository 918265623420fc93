#pragma once
// The one look of the system: a palette by role for a dark and a light family, and the shared
// metrics (corner radii, margins, type sizes), written once in the resource look.plist. The
// stand-in's own defaults (bars, alerts, the status bar) draw from it, and theme bundles load it
// beneath their own constants, so a screen drawn with or without a theme reads as one product.
//
// The file is read on first use; a role or metric it lacks reads as a neutral grey or zero and
// is logged once. Main thread only.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui::look {

enum class Family { Dark, Light };

// "dark" or "light": the name of a family's section in the file.
const char* familyName(Family family);
// The file, when the resources hold it.
std::optional<std::string> path();
// A section of the file: "constants" (shared by both families), "dark" or "light"; empty when
// the file or the section is missing.
const fnd::Dictionary& section(std::string_view name);

// A colour of a family's role, else of the shared constants ("#RRGGBB").
gfx::Color color(std::string_view role, Family family = Family::Dark);
// A shared metric ("(float)N").
double metric(std::string_view name);

// Reads the file again on next use.
void resetForTesting();

} // namespace ui::look
