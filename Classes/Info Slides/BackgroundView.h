#pragma once
// The backdrop of the lock screen and the frames: an image view that shows one picture while its
// bounds stand upright (or square) and another while they lie wider than high.
//
// Main thread only.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"

class BackgroundView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit BackgroundView(gfx::Rect frame = {});

    const gfx::Image::Ptr& backgroundImagePortrait() const { return portrait_; }
    void setBackgroundImagePortrait(gfx::Image::Ptr image);
    const gfx::Image::Ptr& backgroundImageLandscape() const { return landscape_; }
    void setBackgroundImageLandscape(gfx::Image::Ptr image);
    void setColor(gfx::Color color) { setBackgroundColor(color); }

protected:
    // Picks the picture for the bounds' proportions; a missing one leaves the shown picture.
    void layoutSubviews() override;

private:
    gfx::Image::Ptr portrait_;
    gfx::Image::Ptr landscape_;
};
