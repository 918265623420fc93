#pragma once
// The veil over the page while an address or a search is edited: black at half opacity. Every
// hit test on it reports a touch (touchAction); a touch that ends on the veil itself reports a
// selection (selectedAction). On the iPhone it also holds the list that helps the typing.

#include "Platform/UIKit/View.h"

#include <functional>

class BrowserEditOverlayView : public ui::View {
    FND_OBJECT()
public:
    explicit BrowserEditOverlayView(ui::Rect frame = {});

    void setTouchAction(std::function<void()> action) { touchAction_ = std::move(action); }
    void setSelectedAction(std::function<void()> action) { selectedAction_ = std::move(action); }

    // Shows a view filling the overlay, in place of whatever it showed.
    void showDataView(const ui::View::Ptr& view);
    void hideDataView();
    bool isShowingData() const { return !subviews().empty(); }

    ui::View::Ptr hitTest(ui::Point point, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    std::function<void()> touchAction_;
    std::function<void()> selectedAction_;
};
