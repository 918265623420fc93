#pragma once
// A control that steps through a list of items, each a text or a picture: every press shows the
// next one (the first after the last) and sends value-changed. The player uses it to switch
// between aspect fit and aspect fill. Main thread only.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <variant>
#include <vector>

class HXMediaAlternatingControl : public ui::Control {
    FND_OBJECT()
public:
    using Item = std::variant<std::string, gfx::Image::Ptr>;

    static std::shared_ptr<HXMediaAlternatingControl> withItems(std::vector<Item> items);
    explicit HXMediaAlternatingControl(gfx::Rect frame = {});

    const std::vector<Item>& items() const { return items_; }
    void setItems(std::vector<Item> items);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    // Stretched from its middle.
    void setBackgroundImage(const gfx::Image::Ptr& image);
    bool backgroundHidden() const { return backgroundView_->isHidden(); }
    void setBackgroundHidden(bool hidden);
    void setEnabled(bool enabled) override;
    double minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(double width) { minimumWidth_ = width; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }

    // Sizes the control to its selected item; the origin stays.
    void sizeToFitItem();
    void controlPressed();

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void updateSelectedItem();

    std::vector<Item> items_;
    int selectedIndex_ = 0;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
    double minimumWidth_ = 50;
    bool inLayout_ = false;
    bool pressWired_ = false;
};
