#include "External/libraries/HXUI/Settings/SettingsLoadingViewController.h"

#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(SettingsLoadingViewController, "SettingsLoadingViewController", ui::ViewController, c) {
    c.factory();
}

SettingsLoadingViewController::SettingsLoadingViewController() = default;

SettingsLoadingViewController::~SettingsLoadingViewController() = default;

std::shared_ptr<ui::ActivityIndicatorView> SettingsLoadingViewController::loadingView() {
    view();
    return loadingView_;
}

void SettingsLoadingViewController::loadView() {
    ui::Rect bounds = ui::Screen::mainScreen()->applicationFrame();
    if (auto parent = parentViewController()) bounds = parent->view()->bounds();
    auto v = std::make_shared<ui::View>(ui::Rect(0, 0, bounds.width(), bounds.height()));
    v->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    loadingView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    loadingView_->setFrame(ui::Rect(0, 0, 32, 32));
    loadingView_->startAnimating();
    v->addSubview(loadingView_);
    setView(v);
}

void SettingsLoadingViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    const ui::Rect b = view()->bounds();
    loadingView_->setCenter({b.width() / 2, b.height() / 2});
}

unsigned SettingsLoadingViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
}

std::optional<bool>
SettingsLoadingViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << unsigned(o))) != 0;
}
