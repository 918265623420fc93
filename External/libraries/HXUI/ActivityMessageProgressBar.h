#pragma once
// The progress bar of the heads-up message: a platform progress bar in the message's own
// pictures, "activity-message-progress-track" behind and "activity-message-progress-image.png"
// for the part done, both stretchable. It is as tall as its track picture.

#include "Platform/UIKit/ProgressView.h"

class ActivityMessageProgressBar : public ui::ProgressView {
    FND_OBJECT()
public:
    ActivityMessageProgressBar();
    explicit ActivityMessageProgressBar(gfx::Rect frame);

    gfx::Size sizeThatFits(gfx::Size size) const override;
};
