#pragma once
// The recently viewed strip's own view: a light band with the theme's background, the content
// controller's collection view, a stretched foreground over it, a vignette over everything, and a
// small clear button in the top right corner. Without items it shows an empty message instead of
// the clear button and the vignette. 105 points high on the iPhone, 160 on the iPad.

#include "Platform/UIKit/View.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
} // namespace ui

class HistoryHeaderView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kPhoneHeight = 105.0;
    static constexpr double kPadHeight = 160.0;
    static constexpr double kClearButtonMargin = 5.0;
    static constexpr double kClearButtonAlpha = 0.85;
    static constexpr double kClearButtonAnimationDuration = 0.25;

    explicit HistoryHeaderView(gfx::Rect frame = {});
    ~HistoryHeaderView() override;

    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& foregroundView() const { return foregroundView_; }
    const std::shared_ptr<ui::ImageView>& vignetteView() const { return vignetteView_; }
    const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }
    bool clearButtonHidden() const { return clearButtonHidden_; }
    const ui::View::Ptr& emptyView() const { return emptyView_; }
    const ui::View::Ptr& collectionView() const { return collectionView_; }
    void setCollectionView(ui::View::Ptr view) { collectionView_ = std::move(view); }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    // 320 points wide and the device's height, at the same origin.
    void sizeToFit();
    void setEmpty(bool empty);
    // Fades the clear button in or out (0.25 s) unless it already is in that state; the second
    // flag is not used.
    void showClearButton(bool show, bool animated);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> foregroundView_;
    std::shared_ptr<ui::ImageView> vignetteView_;
    std::shared_ptr<ui::Button> clearButton_;
    bool clearButtonHidden_ = false;
    ui::View::Ptr emptyView_;
    ui::View::Ptr collectionView_;
};
