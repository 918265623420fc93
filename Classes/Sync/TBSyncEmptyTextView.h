#pragma once
// The e-mail field of the shared area's registration view: its own rounded background, the text
// inset 10 points from its top and left edges (and as much from the right and bottom).
//
// Main thread only.

#include "Platform/UIKit/TextField.h"

class TBSyncEmptyTextView : public ui::TextField {
    FND_OBJECT()
public:
    static constexpr const char* kBackgroundImage = "morwenth-email-bg.png";
    static constexpr double kInset = 10;

    explicit TBSyncEmptyTextView(gfx::Rect frame = {});

    ui::Rect textRectForBounds(const ui::Rect& bounds) const override;
    ui::Rect editingRectForBounds(const ui::Rect& bounds) const override { return textRectForBounds(bounds); }
};
