#include "Classes/Browsing/GridCollectionCell.h"

#include "Classes/Browsing/MediaBadgeView.h"
#include "Classes/Browsing/WatchedIndicatorView.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/CircularProgressView.h"
#include "Platform/UIKit/Label.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(GridCollectionCell, "GridCollectionCell", CollectionCell, c) {}

GridCollectionCell::GridCollectionCell(gfx::Rect frame) : CollectionCell(frame) {}

void GridCollectionCell::layoutSubviews() {
    layoutSubviewsDefault();
}

void GridCollectionCell::layoutSubviewsDefault() {
    CollectionCell::layoutSubviews();
    if (!thumbnailView()) return;
    thumbnailView()->setFrame(thumbnailRect());
    const gfx::Rect thumb = thumbnailView()->frame();
    const int style = layoutStyle();
    const auto& text = textLabel();
    if (text && style != 0 && style != 1) {
        const double W = thumb.width();
        const double line = text->font() ? text->font()->lineHeight() : 0;
        double h = line;
        if (text->numberOfLines() >= 2 && text->font())
            h = gfx::measureText(text->text(), *text->font(), {W, line * text->numberOfLines()}).height;
        const gfx::EdgeInsets p = textLabelPadding();
        text->setFrame(gfx::integral(gfx::Rect(p.left, thumb.maxY() + p.top, W + p.right, h + p.bottom)));
    }
    const auto& detail = detailLabel();
    if (detail && text && style >= 3 && style <= 6) {
        const gfx::Rect t = text->frame();
        const double line = detail->font() ? detail->font()->lineHeight() : 0;
        const double hd = detail->font() ? gfx::measureText(detail->text(), *detail->font(),
                                                            {t.width(), line * std::max(1, detail->numberOfLines())})
                                               .height
                                         : 0;
        const gfx::EdgeInsets p = detailLabelPadding();
        double x = t.x() + p.left, y = t.maxY() + p.top, width = t.width() + p.right, height = hd + p.bottom;
        const auto& watched = watchedIndicatorView();
        if (watched && (style == 4 || style == 5)) {
            watched->layoutNow();
            const gfx::Size s = watched->image() ? watched->image()->size() : gfx::Size{};
            // Centred on the detail's line even while the detail is empty, not on the name's edge.
            const double row = std::max(height, line);
            watched->setFrame(gfx::integral(gfx::Rect(x, y + (row - s.height) * 0.5, s.width, s.height)));
            const double w = watched->frame().width();
            x += w;
            if (w > 0) x += detailPadding().right;
            width -= s.width;
        }
        detail->setFrame(gfx::integral(gfx::Rect(x, y, width, height)));
    }
    if (const auto& ring = progressView(); ring && (style == 1 || style == 5 || style == 6)) {
        const double side = std::round(0.6 * std::min(thumb.width(), thumb.height()));
        ring->setFrame(gfx::integral(gfx::Rect(thumb.midX() - side / 2, thumb.midY() - side / 2, side, side)));
    }
    if (const auto& badge = badgeView()) {
        badge->sizeToFit();
        badge->setCenter(badgeAnchor());
    }
    placeAccessory();
}
