#include "Classes/Viewer/TVRootViewController.h"

FND_DEFINE_CLASS(TVRootViewController, "TVRootViewController", ui::ViewController, c) {}

TVRootViewController::TVRootViewController() = default;
TVRootViewController::~TVRootViewController() = default;

void TVRootViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::black());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    setView(view);
}

void TVRootViewController::show() {
    if (isShowing()) return;
    auto host = view();
    const unsigned flexible = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;
    auto picture = std::make_shared<TVPictureView>(host->bounds());
    picture->setAutoresizingMask(flexible);
    host->addSubview(picture);
    pictureView_ = picture;
    auto none = std::make_shared<TVNoContentView>(host->bounds());
    none->setAutoresizingMask(flexible);
    host->addSubview(none);
    defaultView_ = none;
}
