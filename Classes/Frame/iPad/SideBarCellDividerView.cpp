#include "Classes/Frame/iPad/SideBarCellDividerView.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(SideBarCellDividerView, "SideBarCellDividerView", ui::ImageView, c) { c.factory(); }

SideBarCellDividerView::SideBarCellDividerView(gfx::Image::Ptr image) : ui::ImageView(std::move(image)) {}

void SideBarCellDividerView::layoutSubviews() {
    ui::ImageView::layoutSubviews();
    if (auto picture = image()) setFrame(gfx::Rect(frame().origin, picture->size()));
}
