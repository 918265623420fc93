#include "Classes/Browsing/ShapedCollectionCell.h"

#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/CircularProgressView.h"
#include "Platform/UIKit/Label.h"

#include <cmath>

FND_DEFINE_CLASS(ShapedCollectionCell, "ShapedCollectionCell", CollectionCell, c) {}

ShapedCollectionCell::ShapedCollectionCell(gfx::Rect frame) : CollectionCell(frame) {}

void ShapedCollectionCell::initThumbnailView() {
    const bool had = thumbnailView() != nullptr;
    CollectionCell::initThumbnailView();
    if (!had) thumbnailView()->setFrameContentMode(1);
}

void ShapedCollectionCell::layoutSubviews() {
    CollectionCell::layoutSubviews();
    if (!thumbnailView()) return;
    thumbnailView()->setFrame(thumbnailRect());
    thumbnailView()->layoutNow();
    const gfx::Rect thumb = thumbnailView()->frame();
    const int style = layoutStyle();
    if (const auto& ring = progressView(); ring && style == 1) {
        const double w = thumb.width(), h = thumb.height();
        const double side = 0.8 * h < w ? std::round(0.32 * h) : std::round(0.4 * w);
        ring->setFrame(gfx::integral(gfx::Rect(thumb.midX() - side / 2, thumb.midY() - side / 2, side, side)));
    }
    const auto& text = textLabel();
    if (text && style != 0 && style != 1) {
        const double W = thumb.width();
        const double line = text->font() ? text->font()->lineHeight() : 0;
        const double h = text->font() ? gfx::measureText(text->text(), *text->font(),
                                                         {W, line * std::max(1, text->numberOfLines())})
                                            .height
                                      : 0;
        const gfx::EdgeInsets p = textLabelPadding();
        text->setFrame(gfx::Rect(p.left, thumb.maxY() + p.top, W + p.right, h + p.bottom));
        const auto& detail = detailLabel();
        if (detail && style >= 3 && style <= 5) {
            const gfx::Rect t = text->frame();
            const double dline = detail->font() ? detail->font()->lineHeight() : 0;
            const double hd = detail->font()
                                  ? gfx::measureText(detail->text(), *detail->font(),
                                                     {t.width(), dline * std::max(1, detail->numberOfLines())})
                                        .height
                                  : 0;
            const gfx::EdgeInsets d = detailLabelPadding();
            detail->setFrame(gfx::Rect(t.x() + d.left, t.maxY() + d.top, t.width() + d.right, hd + d.bottom));
        }
    }
    if (thumbnailView()->thumbImageView()) placeAccessory();
    layoutTaggedView();
}
