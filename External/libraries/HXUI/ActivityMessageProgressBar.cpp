#include "External/libraries/HXUI/ActivityMessageProgressBar.h"

FND_DEFINE_CLASS(ActivityMessageProgressBar, "ActivityMessageProgressBar", ui::ProgressView, c) {
    c.factory();
}

ActivityMessageProgressBar::ActivityMessageProgressBar() : ActivityMessageProgressBar(gfx::Rect()) {}

ActivityMessageProgressBar::ActivityMessageProgressBar(gfx::Rect frame) {
    if (auto progress = gfx::Image::named("activity-message-progress-image.png"))
        setProgressImage(progress->stretchable(11, 10));
    if (auto track = gfx::Image::named("activity-message-progress-track"))
        setTrackImage(track->stretchable(22, 10));
    setFrame(frame);
}

gfx::Size ActivityMessageProgressBar::sizeThatFits(gfx::Size size) const {
    // The pictures carry their own margins; squeezing them to the stock bar's height would
    // crush their caps.
    if (trackImage()) return {size.width, trackImage()->size().height};
    return ProgressView::sizeThatFits(size);
}
