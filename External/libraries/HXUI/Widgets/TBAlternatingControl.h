#pragma once
// A button that steps through a list of titles or images, one per tap (wrapping round), and
// reports each step as a value change. It sizes itself to the item it shows.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <variant>
#include <vector>

class TBAlternatingControl : public ui::Control {
    FND_OBJECT()
public:
    // A title or an image.
    using Item = std::variant<std::string, gfx::Image::Ptr>;

    explicit TBAlternatingControl(gfx::Rect frame = {});
    static std::shared_ptr<TBAlternatingControl> withItems(std::vector<Item> items);

    const std::vector<Item>& items() const { return items_; }
    void setItems(std::vector<Item> items);
    int selectedIndex() const { return selectedIndex_; }
    // Compared unsigned: an index at or past the end, or a negative one, selects the last item.
    void setSelectedIndex(int index);
    double minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(double width) { minimumWidth_ = width; }
    bool backgroundHidden() const { return backgroundView_->isHidden(); }
    void setBackgroundHidden(bool hidden) { backgroundView_->setHidden(hidden); }
    void setBackgroundImage(const gfx::Image::Ptr& image);
    void setEnabled(bool enabled) override;

    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }

    // Steps to the next item and reports it.
    void controlPressed();
    // Resizes the control around the item it shows (keeping its origin) and places its parts.
    void sizeToFitItem();

protected:
    void layoutSubviews() override;

private:
    void updateSelectedItem();

    std::vector<Item> items_;
    int selectedIndex_ = 0;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
    double minimumWidth_ = 25;
    bool inLayoutSubviews_ = false;
};
