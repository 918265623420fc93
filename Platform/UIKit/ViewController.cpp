#include "Platform/UIKit/ViewController.h"

#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(ui::ViewController, "UIViewController", ui::Responder, c) {
    c.factory();
}

namespace ui {

ViewController::~ViewController() {
    if (view_) view_->viewController_.reset();
}

View::Ptr ViewController::view() {
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        loading_ = false;
        if (!view_) setView(std::make_shared<View>());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const View::Ptr& view) {
    if (view_ == view) return;
    if (view_) view_->viewController_.reset();
    view_ = view;
    if (view_) view_->viewController_ = weakSelf<ViewController>();
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Screen::mainScreen()->applicationFrame());
    v->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    setView(v);
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    return view_ ? view_->superview() : nullptr;
}

} // namespace ui
