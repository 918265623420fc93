#pragma once
// A horizontal, scrollable strip of account tiles (KeypadChromeAccountItemView) fed by a data
// source, with a pointer above the selected tile. Part of the widget set; the selection is
// reported to the delegate.
//
// Main thread only.

#include "Classes/Keypads/iPad/KeypadChromeAccountItemView.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

class KeypadChromeAccountViewDataSource {
public:
    virtual ~KeypadChromeAccountViewDataSource() = default;
    virtual std::int32_t accountViewNumberOfItems() = 0;
    virtual gfx::Image::Ptr accountIconForIndex(std::int32_t index) = 0;
};

class KeypadChromeAccountViewDelegate {
public:
    virtual ~KeypadChromeAccountViewDelegate() = default;
    virtual void accountViewSelectedIndex(std::int32_t index, bool animated) = 0;
};

class KeypadChromeAccountView : public ui::View,
                                public KeypadChromeAccountItemViewDelegate {
    FND_OBJECT()
public:
    explicit KeypadChromeAccountView(gfx::Rect frame = {});

    // Tiles again from the data source; hides the strip without any.
    void reload();
    // An index past the last tile is ignored.
    void selectAccountIndex(std::int32_t index, bool animated);
    void accountItemSelected(KeypadChromeAccountItemView& item) override;

    std::int32_t selectedIndex() const { return selectedIndex_; }
    bool showArrow() const { return showArrow_; }
    void setShowArrow(bool show) {
        showArrow_ = show;
        setNeedsLayout();
    }
    void setDataSource(std::weak_ptr<KeypadChromeAccountViewDataSource> d) { dataSource_ = std::move(d); }
    void setDelegate(std::weak_ptr<KeypadChromeAccountViewDelegate> d) { delegate_ = std::move(d); }
    const std::vector<std::shared_ptr<KeypadChromeAccountItemView>>& accountItems() const { return accountItems_; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ImageView>& arrowView() const { return arrowView_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> arrowView_;
    std::int32_t selectedIndex_ = -1;
    std::weak_ptr<KeypadChromeAccountViewDataSource> dataSource_;
    std::weak_ptr<KeypadChromeAccountViewDelegate> delegate_;
    std::vector<std::shared_ptr<KeypadChromeAccountItemView>> accountItems_;
    bool showArrow_ = true;
};
