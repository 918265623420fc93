#pragma once
// The line between two rows of a side bar list: keeps its origin and its picture's size.

#include "Platform/UIKit/ImageView.h"

class SideBarCellDividerView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit SideBarCellDividerView(gfx::Image::Ptr image = nullptr);

protected:
    void layoutSubviews() override;
};
