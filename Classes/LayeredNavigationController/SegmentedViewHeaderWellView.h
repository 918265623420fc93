#pragma once
// The highlighted well behind the selected label of a SegmentedViewHeaderControl: the current
// theme's well picture, stretched to the view.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SegmentedViewHeaderWellView : public ui::View {
    FND_OBJECT()
public:
    static constexpr const char* kImageName = "segmented-view-controller-well-bg.png";

    explicit SegmentedViewHeaderWellView(ui::Rect frame = {});
    ~SegmentedViewHeaderWellView() override;

    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    gfx::Image::Ptr backgroundImage_;
};
