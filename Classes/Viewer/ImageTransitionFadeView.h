#pragma once
// Dissolve: the leaving photo fades out over the arriving one in one second.

#include "Classes/Viewer/ImageTransitionView.h"

class ImageTransitionFadeView : public ImageTransitionView {
    FND_OBJECT()
public:
    explicit ImageTransitionFadeView(ui::Rect frame = {});

    void startTransition() override;
    const std::shared_ptr<ui::ImageView>& fromImageView() const { return fromImageView_; }
    const std::shared_ptr<ui::ImageView>& toImageView() const { return toImageView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> fromImageView_;
    std::shared_ptr<ui::ImageView> toImageView_;
};
