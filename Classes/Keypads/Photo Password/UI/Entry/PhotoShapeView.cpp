#include "Classes/Keypads/Photo Password/UI/Entry/PhotoShapeView.h"

#include "Classes/Keypads/Photo Password/UI/Entry/PhotoTouchView.h"

FND_DEFINE_CLASS(PhotoShapeView, "PhotoShapeView", ui::View, c) {}

PhotoShapeView::PhotoShapeView(ui::Rect frame) : ui::View(frame) {}

void PhotoShapeView::drawRect(gfx::Context& context, const ui::Rect&) {
    if (auto touchView = delegate_.lock()) touchView->drawToPhotoShapeView(context);
}
