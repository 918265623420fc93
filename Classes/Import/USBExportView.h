#pragma once
// The header of the export screen: the picker's description header, its label carrying a short
// explanation of what ticking a folder does.
//
// Main thread only.

#include "Classes/Browsing/FolderSelectionHeaderView.h"

class USBExportView : public FolderSelectionHeaderView {
    FND_OBJECT()
public:
    static constexpr double kHeight = 90;

    explicit USBExportView(gfx::Rect frame = {}) : FolderSelectionHeaderView(frame) {}
};
