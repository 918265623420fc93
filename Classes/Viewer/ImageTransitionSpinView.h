#pragma once
// Spin: the arriving photo grows out of the centre turning three quarters of a turn while the
// leaving one shrinks into it turning the other way and fading.

#include "Classes/Viewer/ImageTransitionView.h"

class ImageTransitionSpinView : public ImageTransitionView {
    FND_OBJECT()
public:
    static constexpr double kTurn = 4.712389; // three quarters of a turn, in radians

    explicit ImageTransitionSpinView(ui::Rect frame = {});

    void startTransition() override;
    const std::shared_ptr<ui::ImageView>& fromImageView() const { return fromImageView_; }
    const std::shared_ptr<ui::ImageView>& toImageView() const { return toImageView_; }

private:
    std::shared_ptr<ui::ImageView> fromImageView_;
    std::shared_ptr<ui::ImageView> toImageView_;
};
