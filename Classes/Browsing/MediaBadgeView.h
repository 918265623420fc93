#pragma once
// The count badge beside a folder: a number over a background picture. An empty count takes no
// room (a zero frame); otherwise the badge is as large as its picture (30 × 30 without one),
// however many digits it shows. The theme styles it through the setters below.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <optional>
#include <string>

class MediaBadgeView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kDefaultSide = 30.0;

    explicit MediaBadgeView(gfx::Rect frame = {});
    ~MediaBadgeView() override;

    void setCountText(std::optional<std::string> text);
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    gfx::EdgeInsets labelPadding() const { return labelPadding_; }
    void setLabelPadding(const gfx::EdgeInsets& padding);
    // The background picture (not its view).
    gfx::Image::Ptr badgeBackgroundImageView() const { return backgroundImageView_->image(); }

    // Theme setters.
    void setBadgeAlpha(double alpha) { setAlpha(alpha); }
    void setBackgroundImage(gfx::Image::Ptr image);
    void setLabelTextAlignment(ui::TextAlignment alignment) { label_->setTextAlignment(alignment); }
    void setLabelTextColor(gfx::Color color) { label_->setTextColor(color); }
    void setLabelShadowColor(std::optional<gfx::Color> color) { label_->setShadowColor(color); }
    void setLabelShadowOffset(fnd::Size offset) { label_->setShadowOffset(offset); }
    void setLabelFont(gfx::Font::Ptr font) { label_->setFont(std::move(font)); }

    // Zero for an empty count, else the picture's size (or 30 × 30), keeping the origin.
    void sizeToFit();
    ui::Size sizeThatFits(ui::Size size) const override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::Label> label_;
    gfx::EdgeInsets labelPadding_;
};
