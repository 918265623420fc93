#pragma once
// The view that holds the revealed content in the gap of a break-open view. Themes may give it a
// patterned background through their appearance records; the opening takes that background for
// the gap.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

class HXBreakViewContainerView : public ui::View {
    FND_OBJECT()
public:
    explicit HXBreakViewContainerView(gfx::Rect frame = {}) : View(frame) {}

    void setBackgroundColorPatternImage(gfx::Image::Ptr image);
};
