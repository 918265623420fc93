#pragma once
// The window on the second screen (a TV or projector), and the choice of that screen's mode.

#include "Platform/UIKit/Window.h"

class TVWindow : public ui::Window {
    FND_OBJECT()
public:
    using ui::Window::Window;

    // Gives the last screen of the list its widest mode: among modes of the same greatest width
    // the first listed wins (height does not count). Each mode's size goes to standard output.
    // With no modes nothing changes.
    static void applyResolution();
};
