#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonDestructive.h"

FND_DEFINE_CLASS(HXActionSheetButtonDestructive, "HXActionSheetButtonDestructive", HXActionSheetButton, c) {
    c.factory();
}

HXActionSheetButtonDestructive::HXActionSheetButtonDestructive() {
    applyLook(gfx::Color::whiteColor(), gfx::Color::white(0, 0.5), gfx::Size{0, -1}, "hx-action-sheet-delete-button.png",
              "hx-action-sheet-delete-button-down.png");
}
