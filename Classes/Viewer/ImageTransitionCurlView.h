#pragma once
// Curl up: the leaving photo lifts off like a page from the bottom corner and uncovers the
// arriving one, in a second and a half.

#include "Classes/Viewer/ImageTransitionView.h"

class ImageTransitionCurlView : public ImageTransitionView {
    FND_OBJECT()
public:
    static constexpr double kCurlDuration = 1.5;

    explicit ImageTransitionCurlView(ui::Rect frame = {});

    void setFromImage(gfx::Image::Ptr image) override;
    void setToImage(gfx::Image::Ptr image) override;
    void startTransition() override;
    const std::shared_ptr<ui::ImageView>& fromImageView() const { return fromImageView_; }
    const std::shared_ptr<ui::ImageView>& toImageView() const { return toImageView_; }

private:
    std::shared_ptr<ui::ImageView> fromImageView_;
    std::shared_ptr<ui::ImageView> toImageView_;
};
