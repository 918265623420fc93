#pragma once
// The disclosure arrow of a folder row: the theme's "detail-disclosure.png", sized to its picture.

#include "Platform/UIKit/ImageView.h"

class DisclosureView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit DisclosureView(gfx::Rect frame = {});
};
