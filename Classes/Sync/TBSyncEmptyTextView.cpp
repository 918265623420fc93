#include "Classes/Sync/TBSyncEmptyTextView.h"

#include "Platform/Graphics/Image.h"

FND_DEFINE_CLASS(TBSyncEmptyTextView, "TBSyncEmptyTextView", ui::TextField, c) { c.factory(); }

TBSyncEmptyTextView::TBSyncEmptyTextView(gfx::Rect frame) : ui::TextField(frame) {
    if (auto image = gfx::Image::named(kBackgroundImage)) setBackground(image->stretchable(10, 10));
}

ui::Rect TBSyncEmptyTextView::textRectForBounds(const ui::Rect& bounds) const {
    const ui::Rect r = ui::TextField::textRectForBounds(bounds);
    return {r.x() + kInset, r.y() + kInset, r.width() - 2 * kInset, r.height() - 2 * kInset};
}
