#pragma once
// The shared state behind fonts and text: the shipped fonts registered with fontconfig once, one
// Pango font map, and the lock that serialises Pango (which is not thread-safe). Internal to
// the graphics library.

#include <pango/pangocairo.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace gfx::text {

// Registers Resources/Fonts (beside the program, else in the source tree) once per process.
void ensureFonts();
bool registerFonts(const std::string& path);
// Counts the fonts' registrations: what was measured under an older count may have changed.
std::uint64_t fontGeneration();
std::recursive_mutex& mutex();
// A context for measuring: unhinted metrics, 72 dots per inch so sizes are points. Call with the lock.
PangoContext* measuringContext();
// Applies the same settings to a context used for drawing.
void configure(PangoContext* context);

} // namespace gfx::text
