#pragma once
// A video's watched mark: the theme's picture for not watched (0), started (1) or watched (2);
// nothing for 3, the state of a new indicator. It shows the state again at each layout, so pictures
// the theme sets later are picked up.

#include "Platform/UIKit/ImageView.h"

class WatchedIndicatorView : public ui::ImageView {
    FND_OBJECT()
public:
    enum : int { kNotWatched = 0, kStarted = 1, kWatched = 2, kNone = 3 };

    explicit WatchedIndicatorView(gfx::Rect frame = {});

    int state() const { return state_; }
    // Any other value keeps the picture shown.
    void setState(int state);

    const gfx::Image::Ptr& watchedImage() const { return watchedImage_; }
    void setWatchedImage(gfx::Image::Ptr image) { watchedImage_ = std::move(image); }
    const gfx::Image::Ptr& halfWatchedImage() const { return halfWatchedImage_; }
    void setHalfWatchedImage(gfx::Image::Ptr image) { halfWatchedImage_ = std::move(image); }
    const gfx::Image::Ptr& notWatchedImage() const { return notWatchedImage_; }
    void setNotWatchedImage(gfx::Image::Ptr image) { notWatchedImage_ = std::move(image); }

    // Brings the picture in line with the state now (the layout pass does it too).
    void layoutNow() { layoutSubviews(); }

protected:
    void layoutSubviews() override;

private:
    int state_ = kNone;
    gfx::Image::Ptr watchedImage_;
    gfx::Image::Ptr halfWatchedImage_;
    gfx::Image::Ptr notWatchedImage_;
};
