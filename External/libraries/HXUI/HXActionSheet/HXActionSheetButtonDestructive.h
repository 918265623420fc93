#pragma once
// The destructive kind of action-sheet button: light text on the destructive colour.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButton.h"

class HXActionSheetButtonDestructive : public HXActionSheetButton {
    FND_OBJECT()
public:
    HXActionSheetButtonDestructive();
};
