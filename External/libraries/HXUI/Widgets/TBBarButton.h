#pragma once
// A side-bar (style 0) or tab-bar (style 1) button: background, selection background, title as a
// label or as a pair of pictures, an icon pair (selected, normal), a status light at the right
// edge and a number badge. A popover pointing at it points at its icon while one shows.

#include "External/libraries/HXUI/Widgets/TBBadgeView.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerSourceViewProtocol.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <string>
#include <vector>

class TBBarButton : public ui::Control, public PopoverControllerSourceViewProtocol {
    FND_OBJECT()
public:
    using Pair = std::vector<gfx::Image::Ptr>; // [0] selected, [1] normal

    TBBarButton(Pair titles, Pair icons, int style = 0);

    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    void setFont(gfx::Font::Ptr font) { titleLabelView_->setFont(std::move(font)); }
    gfx::Color textColor() const { return titleLabelView_->textColor(); }
    void setTextColor(gfx::Color color) { titleLabelView_->setTextColor(color); }
    std::optional<gfx::Color> textShadowColor() const { return titleLabelView_->shadowColor(); }
    void setTextShadowColor(std::optional<gfx::Color> color) { titleLabelView_->setShadowColor(std::move(color)); }
    void setTextShadowOffset(gfx::Size offset) { titleLabelView_->setShadowOffset(offset); }

    void setIcons(Pair icons);
    void setSelected(bool selected) override;
    int badgeNumber() const { return badgeNumber_; }
    void setBadgeNumber(int number);
    bool showBadge() const { return showBadge_; }
    void setShowBadge(bool show);
    bool showLight() const { return showLight_; }
    void setShowLight(bool show);

    gfx::Image::Ptr backgroundImage() const { return bgView_->image(); }
    void setBackgroundImage(const gfx::Image::Ptr& image);
    gfx::Image::Ptr selectedImage() const { return selectedView_->image(); }
    void setSelectedImage(const gfx::Image::Ptr& image);
    // Only for the button's own style; otherwise nothing is set and nothing is returned.
    void setLightImage(const gfx::Image::Ptr& image, int style);
    gfx::Image::Ptr lightImageForStyle(int style) const;

    int titleOffset() const { return titleOffset_; }
    void setTitleOffset(int offset) { titleOffset_ = offset; }
    int iconOffset() const { return iconOffset_; }
    void setIconOffset(int offset) { iconOffset_ = offset; }
    int iconAlignment() const { return iconAlignment_; }
    void setIconAlignment(int alignment) { iconAlignment_ = alignment; }
    int heightInSideBar() const { return heightInSideBar_; }
    void setHeightInSideBar(int height) { heightInSideBar_ = height; }
    int badgeStyle() const { return badgeStyle_; }
    void setBadgeStyle(int style) { badgeStyle_ = style; }
    int style() const { return style_; }

    const std::shared_ptr<ui::ImageView>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& titleLabelView() const { return titleLabelView_; }
    const std::shared_ptr<ui::ImageView>& overLayView() const { return overLayView_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::ImageView>& lightView() const { return lightView_; }
    const std::shared_ptr<ui::ImageView>& selectedView() const { return selectedView_; }
    const std::shared_ptr<TBBadgeView>& badgeView() const { return badgeView_; }

    // The given width and heightInSideBar.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Rect iconRect() const { return iconView_->frame(); }
    gfx::Rect popOverRect() const override;

    // Lays the parts out at once (the layout pass does the same).
    void layoutNow() { layoutSubviews(); }

protected:
    // The label's font and alignment; the tab-bar form has its own.
    virtual void setupLabel();
    void layoutSubviews() override;
    void refreshIcon();

    std::shared_ptr<ui::ImageView> titleView_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::ImageView> lightView_;
    std::shared_ptr<ui::ImageView> selectedView_;
    std::shared_ptr<ui::ImageView> overLayView_;
    std::shared_ptr<ui::Label> titleLabelView_;
    std::shared_ptr<TBBadgeView> badgeView_;
    Pair titles_;
    Pair icons_;
    std::string title_;
    int badgeNumber_ = 0;
    int titleOffset_ = 64;
    int iconOffset_ = 14;
    int heightInSideBar_ = 50;
    bool showBadge_ = false;
    bool showLight_ = false;
    int iconAlignment_ = 0;
    int style_ = 0;
    int badgeStyle_ = 0;
    double lastTitleWidth_ = 0;
};
