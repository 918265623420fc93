#include "Classes/Browsing/GridRowBackgroundView.h"

FND_DEFINE_CLASS(GridRowBackgroundView, "GridRowBackgroundView", ui::CollectionReusableView, c) {
    c.factory();
    c.setter("setRowBackgroundColor:", &GridRowBackgroundView::setRowBackgroundColor);
}

GridRowBackgroundView::GridRowBackgroundView(gfx::Rect frame) : CollectionReusableView(frame) {
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}
