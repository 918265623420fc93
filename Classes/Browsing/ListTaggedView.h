#pragma once
// The mark that slides in beside a list row in multi-selection: a background picture with an icon
// centred on it, the on icon for a tagged item (at half strength when it is tagged because a folder
// above it is), the off icon otherwise; no icon for an item that cannot be tagged.

#include "Platform/UIKit/ImageView.h"

#include <memory>

class ListTaggedView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit ListTaggedView(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    gfx::Image::Ptr backgroundImage() const { return image(); }
    void setBackgroundImage(gfx::Image::Ptr image) { setImage(std::move(image)); }
    const gfx::Image::Ptr& onIconImage() const { return onIconImage_; }
    void setOnIconImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& offIconImage() const { return offIconImage_; }
    void setOffIconImage(gfx::Image::Ptr image);

    // 0 not tagged, 1 tagged, 2 tagged through a folder above.
    int isOn() const { return isOn_; }
    void setIsOn(int on);
    bool isTaggable() const { return isTaggable_; }
    void setIsTaggable(bool taggable);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> iconView_;
    gfx::Image::Ptr onIconImage_;
    gfx::Image::Ptr offIconImage_;
    int isOn_ = 0;
    bool isTaggable_ = false;
};
