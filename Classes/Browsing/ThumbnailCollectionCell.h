#pragma once
// A cell of the recently viewed strip: the thumbnail filling the cell, its name in up to two
// lines over a dark band along the bottom, a black tint that darkens the cell as it fades out at
// the strip's edges, and a faint mirror image of the cell one point below it.
//
// The layout's alpha does not make the cell transparent: it goes to the tint (1 − alpha), so a
// fading cell darkens and the strip's background never shows through a thumbnail.

#include "Classes/Browsing/CollectionCell.h"

namespace ui {
class ImageView;
}

class ThumbnailCollectionCell : public CollectionCell {
    FND_OBJECT()
public:
    static constexpr int kLayoutStyle = 2;
    // The reflection's height as a share of the cell's height, and its opacity.
    static constexpr double kReflectionShare = 0.175;
    static constexpr double kReflectionAlpha = 0.2;

    explicit ThumbnailCollectionCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "ThumbnailCollectionCell"; }
    static CollectionCellClass cellClass() {
        return CollectionCellClass::of<ThumbnailCollectionCell>("ThumbnailCollectionCell");
    }

    const std::shared_ptr<ui::View>& labelBackgroundView() const { return labelBackgroundView_; }
    const std::shared_ptr<ui::View>& tintView() const { return tintView_; }
    const std::shared_ptr<ui::ImageView>& reflectionView() const { return reflectionView_; }

    // Darkens the cell by 1 − alpha instead of changing its own opacity.
    void setAlpha(double alpha);
    // Draws the mirror image of the content again (after the thumbnail or the name changed).
    void updateReflection();

    void applyLayoutAttributes(const ui::CollectionViewLayoutAttributes& attributes) override;

protected:
    void initDefaults();
    void initFieldsFromStyle() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> labelBackgroundView_;
    std::shared_ptr<ui::View> tintView_;
    std::shared_ptr<ui::ImageView> reflectionView_;
};
