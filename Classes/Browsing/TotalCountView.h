#pragma once
// The count footer under the items of the list and the grid: an icon and a line such as
// "3 Pictures,1 Video", centred together over an optional content background. Its pictures, font
// and colours come from the theme's appearance rules.
//
// Main thread only.

#include "Platform/Foundation/Geometry.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

class TotalCountView : public ui::View {
    FND_OBJECT()
public:
    explicit TotalCountView(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<ui::ImageView>& contentBackgroundImageView() const { return contentBackgroundImageView_; }
    const std::shared_ptr<ui::Label>& totalLabel() const { return totalLabel_; }
    const std::shared_ptr<ui::ImageView>& totalImageView() const { return totalImageView_; }
    const fnd::EdgeInsets& contentBackgroundPadding() const { return contentBackgroundPadding_; }
    void setContentBackgroundPadding(fnd::EdgeInsets padding);

    // An empty text hides the icon and the content background.
    void setTotalText(const std::string& text);
    void setLabelFont(gfx::Font::Ptr font);
    void setLabelTextColor(gfx::Color color);
    void setLabelShadowColor(gfx::Color color);
    void setLabelShadowOffset(gfx::Size offset);
    void setTotalIcon(gfx::Image::Ptr image);
    void setBackgroundImage(gfx::Image::Ptr image);
    void setContentBackgroundImage(gfx::Image::Ptr image);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> contentBackgroundImageView_;
    std::shared_ptr<ui::Label> totalLabel_;
    std::shared_ptr<ui::ImageView> totalImageView_;
    fnd::EdgeInsets contentBackgroundPadding_{};
};
