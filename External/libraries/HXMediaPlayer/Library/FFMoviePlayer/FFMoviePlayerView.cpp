#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"

FFMoviePlayerView::FFMoviePlayerView(fnd::Rect frame) : ui::View(frame) {
    setClipsToBounds(true);
}

void FFMoviePlayerView::layoutSubviews() {
    float aspect = aspect_.load();
    if (movieView_ && aspect > 0) {
        fnd::Size size = bounds().size;
        double width, height;
        if (scalingMode_ == 2) {
            height = size.height;
            width = size.height * aspect;
        } else {
            width = size.width;
            height = size.width / aspect;
        }
        movieView_->setFrame({{(size.width - width) / 2, (size.height - height) / 2}, {width, height}});
    }
    ui::View::layoutSubviews();
}
