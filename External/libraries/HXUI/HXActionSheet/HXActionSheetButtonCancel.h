#pragma once
// The cancel kind of action-sheet button: light text on a dark face, set apart by a separator.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButton.h"

class HXActionSheetButtonCancel : public HXActionSheetButton {
    FND_OBJECT()
public:
    HXActionSheetButtonCancel();
};
