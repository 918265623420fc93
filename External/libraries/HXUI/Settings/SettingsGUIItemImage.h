#pragma once
// A row that is one picture, as high as the picture plus its padding.

#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"

#include <optional>

class SettingsGUIItemImage : public SettingsGUIItem {
    FND_OBJECT()
public:
    SettingsGUIItemImage();
    explicit SettingsGUIItemImage(gfx::Image::Ptr image);
    ~SettingsGUIItemImage() override;

    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image) { image_ = std::move(image); }
    int imageContentMode() const { return imageContentMode_; }
    void setImageContentMode(int mode) { imageContentMode_ = mode; }
    const gfx::EdgeInsets& contentPadding() const { return contentPadding_; }
    void setContentPadding(const gfx::EdgeInsets& padding) { contentPadding_ = padding; }
    // The colour the row shows around the picture; none leaves the cell's own.
    const std::optional<gfx::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<gfx::Color> color) { backgroundColor_ = color; }

    void loadCell() override;
    void updateCell() override;
    bool hasCustomRowHeight() const override { return true; }
    double customRowHeight() const override;

private:
    gfx::Image::Ptr image_;
    int imageContentMode_ = 0;
    gfx::EdgeInsets contentPadding_{};
    std::optional<gfx::Color> backgroundColor_;
};
