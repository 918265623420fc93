#include "Classes/Viewer/TVWindow.h"

#include "Platform/UIKit/Screen.h"

#include <cstdio>

FND_DEFINE_CLASS(TVWindow, "TVWindow", ui::Window, c) {}

void TVWindow::applyResolution() {
    auto screens = ui::Screen::screens();
    if (screens.empty()) return;
    const auto& screen = screens.back();
    const auto modes = screen->availableModes();
    if (modes.empty()) return;
    auto kept = modes.front();
    for (const auto& mode : modes) {
        std::printf("%f %f\n", mode.size.width, mode.size.height);
        if (mode.size.width > kept.size.width) kept = mode;
    }
    std::fflush(stdout);
    screen->setCurrentMode(kept);
}
