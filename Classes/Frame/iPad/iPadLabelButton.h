#pragma once
// The text button of the iPad detail pane's bar ("SELECT", "EDIT"/"DONE"): a quiet face with a
// title, no highlight on touch.

#include "Platform/UIKit/Button.h"

class iPadLabelButton : public ui::Button {
    FND_OBJECT()
public:
    explicit iPadLabelButton(gfx::Rect frame = {});

    fnd::Size preferredSize() const { return preferredSize_; }
    void setPreferredSize(fnd::Size size) { preferredSize_ = size; }

private:
    fnd::Size preferredSize_;
};
