#pragma once
// A tab bar for the iPad: its items are 50-point buttons spread evenly (one per equal slot) over
// a background, the selected one on a selection background.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>
#include <vector>

class TBiPadTabBar : public ui::View {
    FND_OBJECT()
public:
    explicit TBiPadTabBar(gfx::Rect frame = {});
    explicit TBiPadTabBar(std::vector<std::shared_ptr<ui::View>> items);

    const std::vector<std::shared_ptr<ui::View>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<ui::View>> items);
    // Items that are controls are selected exactly when their position is the index.
    void setSelectedItemIndex(int index);
    // The first selected item's position, or -1.
    int selectedItemIndex() const;
    int indexOfButton(const ui::View* view) const;

    gfx::Image::Ptr backgroundImage() const { return bgView_->image(); }
    void setBackgroundImage(const gfx::Image::Ptr& image);
    void setSelectedBackgroundImage(const gfx::Image::Ptr& image);
    int preferredHeight() const { return preferredHeight_; }
    void setPreferredHeight(int height) { preferredHeight_ = height; }

    const std::shared_ptr<ui::ImageView>& selectedBackgroundView() const { return selectedBgView_; }
    const std::shared_ptr<ui::ImageView>& arrowView() const { return arrowView_; }

protected:
    void layoutSubviews() override;

private:
    void setup();

    std::vector<std::shared_ptr<ui::View>> items_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::ImageView> selectedBgView_;
    std::shared_ptr<ui::ImageView> arrowView_;
    int preferredHeight_ = 0;
};
