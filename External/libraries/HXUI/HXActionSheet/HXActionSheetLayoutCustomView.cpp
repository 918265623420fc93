#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutCustomView.h"

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"

FND_DEFINE_CLASS(HXActionSheetLayoutCustomView, "HXActionSheetLayoutCustomView", HXActionSheetLayoutButtons, c) {}

HXActionSheetLayoutCustomView::HXActionSheetLayoutCustomView(const std::shared_ptr<ui::ViewController>& controller)
    : viewController_(controller) {
    if (controller) view_ = controller->view();
    if (view_) addSubview(view_);
}

HXActionSheetLayoutCustomView::HXActionSheetLayoutCustomView(const std::shared_ptr<ui::View>& view) : view_(view) {
    if (view_) addSubview(view_);
}

// The view is let go by the base destructor, which detaches every subview: asking it to remove
// itself here would look for a superview that is already being destroyed.
HXActionSheetLayoutCustomView::~HXActionSheetLayoutCustomView() = default;

float HXActionSheetLayoutCustomView::startY() const {
    return view_ ? float(view_->frame().height()) : 0;
}

float HXActionSheetLayoutCustomView::addButtonSpacer(ui::Control& control, float y) {
    if (!dynamic_cast<HXActionSheetButtonCancel*>(&control)) return y;
    addSpacer(spacerImage_, gfx::Rect(0, y, size_.width, 2));
    return float(y + buttonPadding_.height);
}

float HXActionSheetLayoutCustomView::layout() {
    if (view_) view_->setFrame(gfx::Rect(0, 0, size_.width, view_->frame().height()));
    return HXActionSheetLayoutButtons::layout();
}
