#pragma once
// The multi-selection mark over a grid cell's picture: a white veil at half strength with the
// theme's "tagged-icon.png" near its bottom-right corner (inset by a tenth of each side).

#include "Platform/UIKit/ImageView.h"

#include <memory>

class CollectionTaggedView : public ui::View {
    FND_OBJECT()
public:
    explicit CollectionTaggedView(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};
