#pragma once
// The view the movie player shows: it clips to its bounds and sizes and centres the GL movie view
// by the movie's aspect and the scaling mode (1 shows the whole picture, 2 covers the view, any
// other mode fills the width).

#include "Platform/UIKit/View.h"

#include <atomic>

class FFMoviePlayerView : public ui::View {
public:
    explicit FFMoviePlayerView(fnd::Rect frame);

    int scalingMode() const { return scalingMode_; }
    void setScalingMode(int mode) { scalingMode_ = mode; }
    const ui::View::Ptr& movieView() const { return movieView_; }
    void setMovieView(ui::View::Ptr view) { movieView_ = std::move(view); }
    // Width / height; the decode thread sets it, the next layout uses it.
    float aspect() const { return aspect_.load(); }
    void setAspect(float aspect) { aspect_.store(aspect); }

protected:
    void layoutSubviews() override;

private:
    int scalingMode_ = 1;
    ui::View::Ptr movieView_;
    std::atomic<float> aspect_ = 16.0f / 9.0f;
};
