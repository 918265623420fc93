#pragma once
// A progress bar drawn from two pictures: the track filling the bar and the progress picture
// over the part done, one point in from the left and never narrower than the picture itself
// once anything is done. Main thread only.

#include "Platform/UIKit/ProgressView.h"

class CustomProgressView : public ui::ProgressView {
    FND_OBJECT()
public:
    explicit CustomProgressView(gfx::Rect frame = {});

    const gfx::Image::Ptr& customTrackImage() const { return customTrackImage_; }
    void setCustomTrackImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& customProgressImage() const { return customProgressImage_; }
    void setCustomProgressImage(gfx::Image::Ptr image);

    // The width of the progress picture for a bar width and progress.
    static double progressWidth(double barWidth, double progress, const gfx::Image* progressImage);

protected:
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    gfx::Image::Ptr customTrackImage_;
    gfx::Image::Ptr customProgressImage_;
};
