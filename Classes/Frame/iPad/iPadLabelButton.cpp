#include "Classes/Frame/iPad/iPadLabelButton.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(iPadLabelButton, "iPadLabelButton", ui::Button, c) {
    c.factory();
    c.setter("setPreferredSize:", &iPadLabelButton::setPreferredSize);
}

iPadLabelButton::iPadLabelButton(gfx::Rect frame) : ui::Button(frame) {
    setAdjustsImageWhenHighlighted(false);
    setShowsTouchWhenHighlighted(false);
}
