#include "Classes/Frame/iPad/SideBarGroupView.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(SideBarGroupView, "SideBarGroupView", ui::View, c) {
    c.factory();
    c.setter("setTopImage:", &SideBarGroupView::setTopImage);
    c.setter("setMiddleImage:", &SideBarGroupView::setMiddleImage);
    c.setter("setBottomImage:", &SideBarGroupView::setBottomImage);
    c.setter("setDividerImage:", &SideBarGroupView::setDividerImage);
}

namespace {

double heightOf(const gfx::Image::Ptr& image) { return image ? image->size().height : 0; }

} // namespace

SideBarGroupView::SideBarGroupView(gfx::Rect frame)
    : ui::View(frame), topView_(std::make_shared<ui::ImageView>()), middleView_(std::make_shared<ui::ImageView>()),
      bottomView_(std::make_shared<ui::ImageView>()), dividerView_(std::make_shared<ui::ImageView>()) {
    setUserInteractionEnabled(false);
    for (const auto& v : {topView_, middleView_, bottomView_, dividerView_})
        addSubview(v);
}

void SideBarGroupView::setTopImage(gfx::Image::Ptr image) {
    topView_->setImage(std::move(image));
    setNeedsLayout();
}
void SideBarGroupView::setMiddleImage(gfx::Image::Ptr image) {
    middleView_->setImage(std::move(image));
    setNeedsLayout();
}
void SideBarGroupView::setBottomImage(gfx::Image::Ptr image) {
    bottomView_->setImage(std::move(image));
    setNeedsLayout();
}
void SideBarGroupView::setDividerImage(gfx::Image::Ptr image) {
    dividerView_->setImage(std::move(image));
    setNeedsLayout();
}

void SideBarGroupView::setIsEmpty(bool empty) {
    isEmpty_ = empty;
    setNeedsLayout();
    layoutIfNeeded();
}

void SideBarGroupView::layoutSubviews() {
    const double w = bounds().width(), h = frame().height();
    const double top = heightOf(topView_->image()), bottom = heightOf(bottomView_->image());
    const double divider = heightOf(dividerView_->image());
    dividerView_->setFrame(gfx::Rect(0, bounds().height() - divider, w, divider));
    topView_->setFrame(gfx::Rect(0, 0, w, top));
    middleView_->setFrame(gfx::Rect(0, top, w, std::max(0.0, h - top - bottom)));
    middleView_->setHidden(h < heightOf(middleView_->image()));
    bottomView_->setFrame(gfx::Rect(0, h - bottom, w, bottom));
    const double frameAlpha = isEmpty_ ? 0 : 1;
    for (const auto& v : {topView_, middleView_, bottomView_})
        v->setAlpha(frameAlpha);
    dividerView_->setAlpha(isEmpty_ ? 1 : 0);
}
