#pragma once
// The position slider of the player's controls: the player theme's seek track and grip. Frames
// with no size and values that are not numbers are ignored (the controls' layout can hand it
// both while a movie's length is unknown). A disabled slider shows at half strength and takes no
// touches. Main thread only.

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "Platform/UIKit/Slider.h"

#include <memory>

class HXMediaSlider : public ui::Slider {
    FND_OBJECT()
public:
    explicit HXMediaSlider(gfx::Rect frame = {}, HXTheme::Ptr theme = nullptr);

    const HXTheme::Ptr& theme() const { return theme_; }
    void setTheme(HXTheme::Ptr theme) { theme_ = std::move(theme); }
    bool isDisabled() const { return disabled_; }
    void setDisabled(bool disabled);
    void setFrame(const gfx::Rect& frame);
    void setValue(double value, bool animated = false);

    void setImagesForState(unsigned state);
    void resetImages();

    gfx::Rect minimumValueImageRectForBounds(const gfx::Rect& bounds) const override;
    gfx::Rect maximumValueImageRectForBounds(const gfx::Rect& bounds) const override;

protected:
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;
    void layoutSubviews() override;

private:
    HXTheme::Ptr theme_;
    gfx::Image::Ptr min_;
    gfx::Image::Ptr max_;
    gfx::Image::Ptr thumb_;
    bool disabled_ = false;
};
