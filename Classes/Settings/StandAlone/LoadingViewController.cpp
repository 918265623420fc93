#include "Classes/Settings/StandAlone/LoadingViewController.h"

#include "Classes/Settings/StandAlone/LoadingView.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Context.h"

#include <cmath>

FND_DEFINE_CLASS(LoadingViewController, "LoadingViewController", ui::ViewController, c) { c.factory(); }

std::shared_ptr<LoadingView> LoadingViewController::loadingView() {
    return std::dynamic_pointer_cast<LoadingView>(view());
}

void LoadingViewController::loadView() {
    auto loading = std::make_shared<LoadingView>(ui::Rect(0, 0, 320, 480));
    loading->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleTopMargin |
                                 ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    // Red until shown, so a host that never shows it properly is seen at once.
    loading->setBackgroundColor(gfx::Color::rgb(1, 0, 0));
    setView(loading);
}

std::shared_ptr<TBFontManager> LoadingViewController::fontManager() {
    return TBFontManager::sharedInstance();
}

void LoadingViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    resetSpinner();
}

void LoadingViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    view()->setBackgroundColor(gfx::Color::clear());
    if (auto fonts = fontManager()) fonts->applyBoldLargeFontForLabel(*loadingView()->messageLabel());
}

void LoadingViewController::resetSpinner() {
    auto loading = loadingView();
    bool turning = false;
    if (auto old = loading->spinnerView()) {
        turning = old->animating();
        old->removeFromSuperview();
    }
    auto image = gfx::Image::named("loading-spinner.png");
    // The picture is a dark silhouette that the vault's empty messages colour themselves; on this
    // dark panel it is drawn white, as the light spinner style is chosen on dark grounds elsewhere.
    if (image)
        if (auto light = imageWithColor(*image, gfx::Color::whiteColor(), gfx::BlendMode::Normal)) image = light;
    const ui::Size size = image ? ui::Size{std::round(image->size().width), std::round(image->size().height)} : ui::Size{};
    auto spinner = std::make_shared<SpinnerView>(image);
    spinner->setFrame({4, 3, size.width, size.height});
    spinner->setDuration(kSpinnerTurn);
    spinner->setHiddenWhenStopped(true);
    spinner->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    loading->addSubview(spinner);
    loading->setSpinnerView(spinner);
    spinner->setAnimating(turning);
    const ui::Rect b = loading->bounds();
    spinner->setCenter({std::round(b.size.width / 2), std::round(b.size.height / 2 - LoadingView::kSpinnerGap)});
}

std::shared_ptr<SpinnerView> LoadingViewController::spinnerView() { return loadingView()->spinnerView(); }

std::shared_ptr<ui::Button> LoadingViewController::helpButton() { return loadingView()->helpButton(); }

void LoadingViewController::setMessage(const std::string& message) {
    message_ = message;
    loadingView()->messageLabel()->setText(message_);
    loadingView()->layoutMessage();
}

void LoadingViewController::showHelpButton() {
    auto loading = loadingView();
    if (!loading->helpButton()) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setImage(gfx::Image::named("loading-help-button.png"), ui::ControlStateNormal);
        button->setShowsTouchWhenHighlighted(true);
        loading->setHelpButton(button);
        loading->layoutMessage();
        loading->layoutHelpButton();
        button->setAlpha(0);
        loading->addSubview(button);
        ui::View::animateWithDuration(kHelpFade, [button] { button->setAlpha(1); });
    }
    loading->bringSubviewToFront(loading->helpButton());
}

void LoadingViewController::hideHelpButton() {
    auto loading = loadingView();
    if (auto button = loading->helpButton()) button->removeFromSuperview();
    loading->setHelpButton(nullptr);
}
