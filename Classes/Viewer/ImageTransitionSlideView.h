#pragma once
// Wipe: the arriving photo pushes the leaving one out, 10 points behind it: across from the right
// (mode 0) or down from the top (any other mode).

#include "Classes/Viewer/ImageTransitionView.h"

class ImageTransitionSlideView : public ImageTransitionView {
    FND_OBJECT()
public:
    static constexpr double kGap = 10;

    explicit ImageTransitionSlideView(ui::Rect frame = {});

    int slideMode() const { return slideMode_; }
    void setSlideMode(int mode) { slideMode_ = mode; }
    void startTransition() override;
    void setFinalFrames();
    const std::shared_ptr<ui::ImageView>& fromImageView() const { return fromImageView_; }
    const std::shared_ptr<ui::ImageView>& toImageView() const { return toImageView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> fromImageView_;
    std::shared_ptr<ui::ImageView> toImageView_;
    int slideMode_ = 1;
};
