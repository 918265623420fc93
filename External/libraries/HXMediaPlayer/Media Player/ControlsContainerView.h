#pragma once
// A container that answers touches only where one of its subviews lies, so the rest falls
// through to the views below (the player's tap area). Main thread only.

#include "Platform/UIKit/View.h"

class ControlsContainerView : public ui::View {
    FND_OBJECT()
public:
    using ui::View::View;

    ui::View::Ptr hitTest(gfx::Point point, const ui::Event* event) override;
};
