#pragma once
// A group header of the iPad side bar: a bar-wide control with a background, an optional icon and
// title picture pair (selected, normal) and a text title. Also used as a plain spacer (no title,
// no icon) of its own height. The theme drives its pictures, type and offsets.
//
// Main thread only.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <optional>
#include <vector>

class SideBarButton : public ui::Control {
    FND_OBJECT()
public:
    using Images = std::vector<gfx::Image::Ptr>;
    // Title pictures and icons: index 0 selected, 1 normal; either may be empty.
    explicit SideBarButton(Images titles = {}, Images icons = {});

    void setTitle(const std::string& title);
    // As wide as asked, heightInSideBar tall.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void setSelected(bool selected) override;
    void refreshIcon();
    gfx::Rect iconRect() const { return iconView_->frame(); }
    // Where a popover points: the icon while it shows, else the title.
    gfx::Rect popOverRect() const;

    // Theme setters.
    void setBackgroundImage(gfx::Image::Ptr image);
    void setSelectedImage(gfx::Image::Ptr image);
    void setFont(gfx::Font::Ptr font) { titleLabelView_->setFont(std::move(font)); }
    void setTextColor(gfx::Color color) { titleLabelView_->setTextColor(color); }
    void setTextShadowColor(std::optional<gfx::Color> color) { titleLabelView_->setShadowColor(color); }
    void setTextShadowOffset(fnd::Size offset) { titleLabelView_->setShadowOffset(offset); }
    void setTitleOffset(int offset) { titleOffset_ = offset; setNeedsLayout(); }
    void setIconAlignment(int alignment) { iconAlignment_ = alignment; setNeedsLayout(); }
    void setIcons(Images icons);

    int titleOffset() const { return titleOffset_; }
    int iconOffset() const { return iconOffset_; }
    int heightInSideBar() const { return heightInSideBar_; }
    void setHeightInSideBar(int height) { heightInSideBar_ = height; }
    const std::shared_ptr<ui::Label>& titleLabelView() const { return titleLabelView_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::ImageView>& selectedView() const { return selectedView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> titleView_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::ImageView> lightView_;
    std::shared_ptr<ui::ImageView> selectedView_;
    std::shared_ptr<ui::ImageView> overLayView_;
    std::shared_ptr<ui::Label> titleLabelView_;
    Images titles_;
    Images icons_;
    int titleOffset_ = 64;
    int iconOffset_ = 14;
    int heightInSideBar_ = 40;
    int iconAlignment_ = 0;
    double lastTitleWidth_ = 0;
};
