#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"

FND_DEFINE_CLASS(HXActionSheetButtonCancel, "HXActionSheetButtonCancel", HXActionSheetButton, c) {
    c.factory();
}

HXActionSheetButtonCancel::HXActionSheetButtonCancel() {
    applyLook(gfx::Color::whiteColor(), gfx::Color::white(0, 0.5), gfx::Size{0, -1}, "hx-action-sheet-cancel-button.png",
              "hx-action-sheet-cancel-button-down.png");
}
