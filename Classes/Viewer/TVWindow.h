#pragma once
// The window of the second screen (a TV or projector).

#include "Platform/UIKit/Window.h"

class TVWindow : public ui::Window {
    FND_OBJECT()
public:
    using ui::Window::Window;

    // Gives the last connected external screen its widest available mode.
    static void applyResolution();
};
