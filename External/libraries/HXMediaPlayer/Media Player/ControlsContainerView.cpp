#include "External/libraries/HXMediaPlayer/Media Player/ControlsContainerView.h"

FND_DEFINE_CLASS(ControlsContainerView, "ControlsContainerView", ui::View, c) {
    c.factory();
}

ui::View::Ptr ControlsContainerView::hitTest(gfx::Point point, const ui::Event* event) {
    for (const auto& subview : subviews()) {
        const gfx::Point inside = convertPointToView(point, subview.get());
        if (subview->pointInside(inside, event)) return ui::View::hitTest(point, event);
    }
    return nullptr;
}
