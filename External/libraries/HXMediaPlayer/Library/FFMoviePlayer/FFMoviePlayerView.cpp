#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"

#include <algorithm>

FFMoviePlayerView::FFMoviePlayerView(fnd::Rect frame) : ui::View(frame) {
    setClipsToBounds(true);
}

void FFMoviePlayerView::layoutSubviews() {
    float aspect = aspect_.load();
    if (movieView_ && aspect > 0) {
        fnd::Size size = bounds().size;
        // The scale that fills the width against the one that fills the height: aspect fit takes
        // the smaller (the whole picture, bars beside or above it), aspect fill the larger (no
        // bars, the overhang clipped). The other modes fill the width.
        const double byWidth = size.width, byHeight = size.height * aspect;
        double width = byWidth;
        if (scalingMode_ == 1) width = std::min(byWidth, byHeight);
        if (scalingMode_ == 2) width = std::max(byWidth, byHeight);
        const double height = width / aspect;
        movieView_->setFrame({{(size.width - width) / 2, (size.height - height) / 2}, {width, height}});
    }
    ui::View::layoutSubviews();
}
