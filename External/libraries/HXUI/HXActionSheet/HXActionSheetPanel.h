#pragma once
// The bottom panel: slides up from below the host view over a dimmed background and down again;
// touches are held off for the whole application while it moves.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetContent.h"
#include "Platform/UIKit/ImageView.h"

class HXActionSheetPanel : public HXActionSheetContent {
    FND_OBJECT()
public:
    static constexpr double kShowDuration = 0.4;
    static constexpr double kHideDuration = 0.3;

    explicit HXActionSheetPanel(std::shared_ptr<HXActionSheetLayout> layoutView);

    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    void setBackgroundImage(gfx::Image::Ptr image) { backgroundImageView_->setImage(std::move(image)); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);

    float layout() override;
    void show(bool animated) override;
    void hide(bool animated, std::function<void()> completion) override;

protected:
    void layoutSubviews() override;

private:
    void applyShadow();

    std::shared_ptr<ui::ImageView> backgroundImageView_;
    gfx::Size shadowOffset_{0, -2};
};
