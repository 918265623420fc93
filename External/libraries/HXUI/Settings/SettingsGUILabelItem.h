#pragma once
// A row with a title (a localisation key), an optional detail line, an optional icon and a view at
// the right (made by loadContentView on first use); the base of every labelled row kind. A
// selected row shows a check mark; a disclosure row shows the indicator its disclosure type names.
// Destructive rows are red with a white title.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/SettingsGUIItem.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/TextAttributes.h"
#include "Platform/UIKit/View.h"

class LabelCell;

class SettingsGUILabelItem : public SettingsGUIItem {
    FND_OBJECT()
public:
    // What disclosureType 2 asks for; 0 gives the indicator and any other value the button.
    static constexpr int kDisclosureCheckmark = 2;

    SettingsGUILabelItem();
    explicit SettingsGUILabelItem(std::string label);
    ~SettingsGUILabelItem() override;

    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    // Shown unchanged under the title; a row with one uses the subtitle style.
    const std::optional<std::string>& detailLabel() const { return detailLabel_; }
    void setDetailLabel(std::optional<std::string> detail) { detailLabel_ = std::move(detail); }
    const gfx::Font::Ptr& labelFont() const { return labelFont_; }
    void setLabelFont(gfx::Font::Ptr font) { labelFont_ = std::move(font); }
    const std::optional<gfx::Color>& labelColor() const { return labelColor_; }
    void setLabelColor(std::optional<gfx::Color> color) { labelColor_ = color; }
    // The view at the right of the row, made on first use.
    ui::View::Ptr contentView();
    void setContentView(ui::View::Ptr view) { contentView_ = std::move(view); }
    const gfx::Image::Ptr& iconImage() const { return iconImage_; }
    void setIconImage(gfx::Image::Ptr image) { iconImage_ = std::move(image); }
    int iconContentMode() const { return iconContentMode_; }
    void setIconContentMode(int mode) { iconContentMode_ = mode; }
    double iconCornerRadius() const { return iconCornerRadius_; }
    void setIconCornerRadius(double radius) { iconCornerRadius_ = radius; }
    const std::optional<gfx::Color>& iconBorderColor() const { return iconBorderColor_; }
    void setIconBorderColor(std::optional<gfx::Color> color) { iconBorderColor_ = color; }
    ui::Size iconSize() const { return iconSize_; }
    void setIconSize(ui::Size size) { iconSize_ = size; }
    bool isSelected() const { return isSelected_; }
    // Stores the flag and refreshes the row.
    void setIsSelected(bool selected);
    bool isDisclosure() const { return isDisclosure_; }
    void setIsDisclosure(bool on) { isDisclosure_ = on; }
    bool isDestructive() const { return isDestructive_; }
    void setIsDestructive(bool on) { isDestructive_ = on; }
    int disclosureType() const { return disclosureType_; }
    void setDisclosureType(int type) { disclosureType_ = type; }
    const fnd::TargetAction& accessoryAction() const { return accessoryAction_; }
    // Sent with this item when the accessory button is tapped.
    void setAccessoryAction(fnd::TargetAction action) { accessoryAction_ = std::move(action); }
    int textAlignment() const { return textAlignment_; }
    void setTextAlignment(int alignment) { textAlignment_ = alignment; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Whether choice rows style their value label (on at start).
    static bool styleCell();
    static void setStyleCell(bool on);

    // The row's cell as the labelled cell it is.
    std::shared_ptr<LabelCell> labelCell();

    void loadCell() override;
    void updateCell() override;
    ui::TableViewCellAccessoryType accessoryType() const override;
    void accessorySelected() override;

protected:
    // Makes the view at the right; the base has none.
    virtual ui::View::Ptr loadContentView() { return nullptr; }
    // The label item update: title, detail, view, icon, destructive look, layout.
    void updateLabelCell();

private:
    std::string label_;
    std::optional<std::string> detailLabel_;
    gfx::Font::Ptr labelFont_;
    std::optional<gfx::Color> labelColor_;
    ui::View::Ptr contentView_;
    bool contentViewLoaded_ = false;
    gfx::Image::Ptr iconImage_;
    int iconContentMode_ = 0;
    double iconCornerRadius_ = 0;
    std::optional<gfx::Color> iconBorderColor_;
    ui::Size iconSize_{};
    bool isSelected_ = false;
    bool isDisclosure_ = false;
    bool isDestructive_ = false;
    int disclosureType_ = 0;
    fnd::TargetAction accessoryAction_;
    int textAlignment_ = 0;
    int tag_ = 0;
};
