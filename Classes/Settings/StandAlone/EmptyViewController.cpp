#include "Classes/Settings/StandAlone/EmptyViewController.h"

#include "Classes/Settings/StandAlone/EmptyView.h"

FND_DEFINE_CLASS(EmptyViewController, "EmptyViewController", ui::ViewController, c) { c.factory(); }

std::shared_ptr<EmptyView> EmptyViewController::emptyView() { return std::dynamic_pointer_cast<EmptyView>(view()); }

void EmptyViewController::loadView() {
    auto empty = std::make_shared<EmptyView>(ui::Rect(0, 0, 320, 480));
    empty->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                               ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    setView(empty);
}

void EmptyViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    view()->setBackgroundColor(gfx::Color::clear());
}

void EmptyViewController::setMessage(const std::string& message) { emptyView()->messageLabel()->setText(message); }
