#pragma once
// Why the album list is empty when the user refused the library: a picture and a paragraph that
// match the system (photo privacy from 6.0 on, location services before).
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>

class AssetPickerAccessDenied : public ui::View {
    FND_OBJECT()
public:
    explicit AssetPickerAccessDenied(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

protected:
    void layoutSubviews() override;

private:
    void layoutViews();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> label_;
};
