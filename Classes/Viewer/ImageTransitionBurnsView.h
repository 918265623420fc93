#pragma once
// Pan: the leaving photo drifts and zooms slowly for the whole slide (one of three moves drawn at
// random), and fades out when the next slide begins. It never finishes by itself.

#include "Classes/Viewer/ImageTransitionView.h"

class ImageTransitionBurnsView : public ImageTransitionView {
    FND_OBJECT()
public:
    // The shortest slide the pan plays over; shorter durations are raised to it.
    static constexpr int kMinimumDuration = 5;
    static constexpr double kFadeOut = 0.5;

    explicit ImageTransitionBurnsView(ui::Rect frame = {});

    void startTransition() override;
    void endTransition() override;
    // The fade-out has ended.
    void endTransitionAnimation();
    // Seconds the drift of the last start lasts.
    double panLength() const { return panLength_; }
    const std::shared_ptr<ui::ImageView>& fromImageView() const { return fromImageView_; }
    const ui::View::Ptr& moveView() const { return moveView_; }

protected:
    void layoutSubviews() override;

private:

    std::shared_ptr<ui::ImageView> fromImageView_;
    ui::View::Ptr moveView_;
    double panLength_ = 0;
};
