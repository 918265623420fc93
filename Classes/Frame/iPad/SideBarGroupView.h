#pragma once
// The framed background behind one folder list of the side bar: top, middle and bottom pictures
// and a divider line under it. An empty list shows only the divider.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"

#include <memory>

class SideBarGroupView : public ui::View {
    FND_OBJECT()
public:
    explicit SideBarGroupView(gfx::Rect frame = {});

    gfx::Image::Ptr topImage() const { return topView_->image(); }
    void setTopImage(gfx::Image::Ptr image);
    gfx::Image::Ptr middleImage() const { return middleView_->image(); }
    void setMiddleImage(gfx::Image::Ptr image);
    gfx::Image::Ptr bottomImage() const { return bottomView_->image(); }
    void setBottomImage(gfx::Image::Ptr image);
    gfx::Image::Ptr dividerImage() const { return dividerView_->image(); }
    void setDividerImage(gfx::Image::Ptr image);
    bool isEmpty() const { return isEmpty_; }
    void setIsEmpty(bool empty);

    const std::shared_ptr<ui::ImageView>& topView() const { return topView_; }
    const std::shared_ptr<ui::ImageView>& middleView() const { return middleView_; }
    const std::shared_ptr<ui::ImageView>& bottomView() const { return bottomView_; }
    const std::shared_ptr<ui::ImageView>& dividerView() const { return dividerView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> topView_;
    std::shared_ptr<ui::ImageView> middleView_;
    std::shared_ptr<ui::ImageView> bottomView_;
    std::shared_ptr<ui::ImageView> dividerView_;
    bool isEmpty_ = false;
};
