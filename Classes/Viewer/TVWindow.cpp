#include "Classes/Viewer/TVWindow.h"

#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(TVWindow, "TVWindow", ui::Window, c) {}

void TVWindow::applyResolution() {
    auto screens = ui::Screen::screens();
    if (screens.size() < 2) return;
    const auto& screen = screens.back();
    auto modes = screen->availableModes();
    if (modes.empty()) return;
    auto widest = modes.front();
    for (const auto& mode : modes)
        if (mode.size.width > widest.size.width) widest = mode;
    screen->setCurrentMode(widest);
}
