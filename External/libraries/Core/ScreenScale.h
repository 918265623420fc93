#pragma once
// The screen scale for drawing bitmaps. A tablet running the phone interface draws at scale 2
// whatever its screen says, so phone-sized artwork stays sharp when the platform doubles it.

#include "Platform/Foundation/Geometry.h"

// The main screen's scale factor.
double ScreenScale();
// n times the scale, truncated to an integer first.
int ScreenScaledInteger(int n);
fnd::Size ScreenScaledSize(fnd::Size size);
