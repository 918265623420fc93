#pragma once
// The cell of most settings rows: a title at the left (after an optional icon) and a control or
// value view at the right. Laid out by hand after the platform's layout, so rows line up whatever
// the control. Themes style it through the appearance proxy of "LabelCell"; the styling setters
// apply at once to the title or the value label and keep nothing (reading them back gives none).
//
// Main thread only.

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class LabelCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    explicit LabelCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                       std::string reuseIdentifier = {});
    ~LabelCell() override;

    const std::shared_ptr<ui::Label>& labelView() const { return labelView_; }
    const ui::View::Ptr& view() const { return view_; }
    // Replaces the view at the right of the row (null removes it).
    void setView(const ui::View::Ptr& view);
    const gfx::Font::Ptr& defaultLabelFont() const { return defaultLabelFont_; }
    void setDefaultLabelFont(gfx::Font::Ptr font) { defaultLabelFont_ = std::move(font); }
    // Moves the view down and shortens it by that much.
    double viewPaddingTop() const { return viewPaddingTop_; }
    void setViewPaddingTop(double padding);
    // The icon's size; zero makes the icon fill the row's height.
    ui::Size iconSize() const { return iconSize_; }
    void setIconSize(ui::Size size);
    const gfx::EdgeInsets& labelEdgeInset() const { return labelEdgeInset_; }
    void setLabelEdgeInset(const gfx::EdgeInsets& insets);
    const gfx::Image::Ptr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::Image::Ptr image);
    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }

    // Styling (applied at once, not kept).
    void setLabelColor(gfx::Color color);
    // The row's own ink for the label, kept over the theme's labelColor, which reaches the cell
    // only as it goes into its table (white on a destructive row's red, whatever the theme).
    void setRowLabelColor(std::optional<gfx::Color> color);
    void setLabelShadowColor(std::optional<gfx::Color> color);
    void setLabelShadowOffset(ui::Size offset);
    void setLabelFont(gfx::Font::Ptr font);
    void setContentLabelColor(gfx::Color color);
    void setContentLabelFont(gfx::Font::Ptr font);
    void setContentShadowColor(std::optional<gfx::Color> color);
    void setContentShadowOffset(ui::Size offset);
    std::optional<gfx::Color> labelColor() const { return std::nullopt; }
    std::optional<gfx::Color> labelShadowColor() const { return std::nullopt; }
    ui::Size labelShadowOffset() const { return {}; }
    gfx::Font::Ptr labelFont() const { return nullptr; }
    std::optional<gfx::Color> contentLabelColor() const { return std::nullopt; }
    gfx::Font::Ptr contentLabelFont() const { return nullptr; }
    std::optional<gfx::Color> contentShadowColor() const { return std::nullopt; }
    ui::Size contentShadowOffset() const { return {}; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> contentLabel() const;

    std::shared_ptr<ui::Label> labelView_;
    std::optional<gfx::Color> rowLabelColor_;
    ui::View::Ptr view_;
    gfx::Font::Ptr defaultLabelFont_;
    double viewPaddingTop_ = 0;
    ui::Size iconSize_{};
    gfx::EdgeInsets labelEdgeInset_{};
    gfx::Image::Ptr backgroundImage_;
    int position_ = 0;
};
