#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupViewController.h"

#include "Classes/Import/AssetGroupPickerViewController.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/Keypads/Photo Password/UI/Setup/iPadPhotoPasswordSetupView.h"
#include "Classes/Keypads/Photo Password/UI/Setup/iPhonePhotoPasswordSetupView.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXPageControl.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <functional>

FND_DEFINE_CLASS(PhotoPasswordSetupViewController, "PhotoPasswordSetupViewController", SecurityTypeViewController,
                 c) {
    c.method("welcomeButtonContinue", &PhotoPasswordSetupViewController::welcomeButtonContinue);
    c.method("actionRechooseImage", &PhotoPasswordSetupViewController::actionRechooseImage);
    c.method("actionConfirmedImage", &PhotoPasswordSetupViewController::actionConfirmedImage);
    c.method("actionRestart", &PhotoPasswordSetupViewController::actionRestart);
    c.method("actionComplete", &PhotoPasswordSetupViewController::actionComplete);
}

namespace {

bool photoPasswordSetupIsPad() { return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad; }

const gfx::Color kMatchingColor = gfx::Color::rgb8(0x3C, 0xD0, 0x5A);
const gfx::Color kMismatchColor = gfx::Color::rgb8(0xFF, 0x3B, 0x3B);
constexpr double kHelpFadeDuration = 0.5;
constexpr double kShapesRemovedIntoFlip = 0.5;
constexpr double kBlinkDuration = 0.25;
constexpr int kBlinkCount = 4;

} // namespace

PhotoPasswordSetupViewController::PhotoPasswordSetupViewController(std::shared_ptr<QNAccount> account)
    : SecurityTypeViewController(account) {
    setSecurityType(QNAccount::SecurityTypePhotoPassword);
    setSelectedAccount(std::move(account));
}

PhotoPasswordSetupViewController::~PhotoPasswordSetupViewController() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

std::shared_ptr<PhotoPasswordSetupViewController> PhotoPasswordSetupViewController::self() {
    return sharedSelf<PhotoPasswordSetupViewController>();
}

void PhotoPasswordSetupViewController::loadView() {
    if (photoPasswordSetupIsPad())
        setupView_ = std::make_shared<iPadPhotoPasswordSetupView>(ui::Rect{}, weakSelf<ui::ViewController>());
    else
        setupView_ = std::make_shared<iPhonePhotoPasswordSetupView>(ui::Rect{}, weakSelf<ui::ViewController>());
    setupView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    setView(setupView_);
    // The chooser may have titled the screen already ("Change PIN" or "Set PIN").
    if (title().empty()) setTitle(fnd::localized("SecuritySettingsPhotoPasswordHeader"));
}

void PhotoPasswordSetupViewController::viewWillAppear(bool animated) {
    SecurityTypeViewController::viewWillAppear(animated);
    if (step_ == StepHelp) showWelcomeHelp();
}

// --- Step 0: help pages --------------------------------------------------------------------------------

void PhotoPasswordSetupViewController::viewDidLayoutSubviews() {
    SecurityTypeViewController::viewDidLayoutSubviews();
    if (helpSlide_) helpSlide_->setFrame(helpSlideFrame());
}

// Below a see-through navigation bar, the rest of the view.
ui::Rect PhotoPasswordSetupViewController::helpSlideFrame() {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const double top = navigation && navigation->navigationBar()->isTranslucent() ? 44 : 0;
    const ui::Rect area = view()->bounds();
    return {0, top, area.width(), std::max(0.0, area.height() - top)};
}

void PhotoPasswordSetupViewController::showWelcomeHelp() {
    if (helpSlide_) return;
    helpSlide_ = std::make_shared<InfoSlideView>(helpSlideFrame());
    helpSlide_->setUserInteractionEnabled(true);
    helpSlide_->pageControl()->setDotColorCurrentPage(colorWithHexString("a0a0a0").value_or(gfx::Color::black()));
    helpSlide_->pageControl()->setDotColorOtherPage(gfx::Color::whiteColor());
    // The slides' dark text with its light shadow reads on the light surface of the look when
    // the theme names no colour.
    std::optional<gfx::Color> background;
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
        background = theme->colorForConstant("SettingsInfoSlideViewBackgroundColor");
    helpSlide_->setBackgroundColor(background.value_or(ui::look::color("BackgroundColor", ui::look::Family::Light)));
    // On the theme's own background the texts take the look's text colour of that background's
    // family (a light theme's own text colour is dark, and its slide background is dark too).
    if (background) {
        const bool dark = 0.2126 * background->red() + 0.7152 * background->green() + 0.0722 * background->blue() < 0.5;
        const gfx::Color ink = ui::look::color("TextColor", dark ? ui::look::Family::Dark : ui::look::Family::Light);
        helpSlide_->setHeaderTextColor(ink);
        helpSlide_->setTextColor(ink);
        helpSlide_->setTextShadowColor(gfx::Color::clear());
    }
    helpSlide_->setTextShadowOffset({0, 1});
    if (photoPasswordSetupIsPad()) {
        helpSlide_->setTextFont(gfx::Font::systemFont(20));
        helpSlide_->setContentPadding({0, 50, 0, 50});
        helpSlide_->setPageControlPadding({0, 0, 50, 0});
    } else {
        helpSlide_->setContentPadding({0, 20, 0, 20});
        helpSlide_->setTextFont(gfx::Font::systemFont(14));
    }
    helpSlide_->loadFromPlist("photo-password-info-slide-intro");
    const std::string header = fnd::localized("SecuritySettingsPhotoPasswordHeader");
    for (const auto& label : helpSlide_->pageHeaderLabels()) label->setText(header);
    view()->addSubview(helpSlide_);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        fnd::localized("Next"), ui::BarButtonItemStyle::Done,
        fnd::TargetAction(self(), "welcomeButtonContinue", &PhotoPasswordSetupViewController::welcomeButtonContinue)));
}

void PhotoPasswordSetupViewController::welcomeButtonContinue() {
    if (auto slides = helpSlide_) {
        helpSlide_.reset();
        ui::View::animateWithDuration(
            kHelpFadeDuration, [slides] { slides->setAlpha(0); }, [slides](bool) { slides->removeFromSuperview(); });
    }
    if (photoPasswordSetupIsPad()) navigationItem()->setRightBarButtonItem(nullptr);
    showPhotoSelectStep();
}

// --- Step 1: the picture ----------------------------------------------------------------------------------

void PhotoPasswordSetupViewController::showPhotoSelectStep() {
    view(); // the set-up view exists from here on
    step_ = StepSelectPicture;
    gestures_.clear();
    confirmGestures_.clear();
    const auto& picture = setupView_->imageView();
    picture->removeGestureShapesAnimated(false);
    setupView_->showImageView(false, true);
    setupView_->showConfirmButtons(false, true);
    setupView_->showSymbolsView(false, true);
    picture->setGestureMode(false);

    auto picker = std::make_shared<AssetGroupPickerViewController>();
    picker->setContentSizeForViewInPopover(kPickerPopoverSize);
    picker->setSelectOneOnly(true);
    picker->setDelegate(self());
    pickerNavigation_ = HXNavigationController::withRootViewController(picker);

    if (photoPasswordSetupIsPad()) {
        setupView_->updateText("1. Select Photo Password Image", true);
        auto popover = HXPopoverController::make(pickerNavigation_);
        popover->setDoesNotRequireDismiss(true);
        popover->setDelegate(self());
        popoverController_ = popover;
        ui::Rect anchor;
        if (auto pad = std::dynamic_pointer_cast<iPadPhotoPasswordSetupView>(setupView_)) anchor = pad->bottomLabel()->frame();
        anchor.origin.y += 10;
        popover->presentPopoverFromRect(anchor, view(), ui::PopoverArrowDirectionUp, true);
    } else {
        picker->setTitle("Select Photo");
        ui::ViewController::Ptr presenter = navigationController();
        if (!presenter) presenter = self();
        presenter->presentViewController(pickerNavigation_, true);
    }
}

void PhotoPasswordSetupViewController::closePicker() {
    if (photoPasswordSetupIsPad()) {
        if (auto popover = popoverController_) popover->dismissPopoverAnimated(true);
    } else if (auto navigation = pickerNavigation_) {
        navigation->dismissViewControllerAnimated(true);
    }
    pickerNavigation_.reset();
}

void PhotoPasswordSetupViewController::assetGroupPickerImportedAssets(
    AssetGroupPickerViewController&, const std::vector<std::shared_ptr<MediaFile>>& assets) {
    auto picture = assets.empty() ? nullptr : std::dynamic_pointer_cast<Picture>(assets.back());
    auto image = picture ? picture->image() : nullptr;
    if (!image) return;
    selectedPicture_ = picture;
    const gfx::Size size = setupView_->imageSize();
    auto scaled = scaleAndRotate(image, int(std::max(size.width, size.height)));
    selectedPicture_->setImage(scaled);
    setupView_->imageView()->setContentImage(scaled);
    showAdjustStep();
    closePicker();
}

void PhotoPasswordSetupViewController::assetGroupPickerDidCancel(AssetGroupPickerViewController&) {
    step_ = StepHelp;
    closePicker();
}

void PhotoPasswordSetupViewController::popoverControllerDidDismissPopover(HXPopoverController& popover) {
    if (popoverController_.get() != &popover) return;
    popoverController_.reset();
    // Tapping outside must not skip the choice of picture.
    if (step_ == StepSelectPicture) showPhotoSelectStep();
}

// --- Step 2: framing --------------------------------------------------------------------------------------

void PhotoPasswordSetupViewController::setStepTitle(const std::string& iPadText, const std::string& iPhoneTitle) {
    if (photoPasswordSetupIsPad()) {
        setupView_->updateText(iPadText, true);
    } else {
        setupView_->updateText("", false);
        setTitle(iPhoneTitle);
    }
}

void PhotoPasswordSetupViewController::showAdjustStep() {
    step_ = StepAdjust;
    setupView_->setAdjustStep();
    setupView_->showImageView(true, true);
    setupView_->showConfirmButtons(true, true);
    if (photoPasswordSetupIsPad()) {
        setupView_->updateText("2. Adjust and confirm image", true);
    } else {
        navigationItem()->setLeftBarButtonItem(nullptr);
        setTitle("Adjust Image");
    }
}

void PhotoPasswordSetupViewController::actionRechooseImage() { showPhotoSelectStep(); }

void PhotoPasswordSetupViewController::actionConfirmedImage() { showGestureStep(); }

// --- Steps 3 and 4: drawing -------------------------------------------------------------------------------

void PhotoPasswordSetupViewController::showGestureStep() {
    step_ = StepDraw;
    setStepTitle("3. Draw 3 gestures", "Draw 3 gestures");
    setupView_->showConfirmButtons(false, true);
    setupView_->showSymbolsView(true, true);
    const auto& picture = setupView_->imageView();
    picture->setGestureMode(true);
    picture->touchView()->setDelegate(self());
    // Starting afresh: no shape of an earlier try stays on the picture.
    picture->removeGestureShapesAnimated(true);
    gestures_.clear();
    confirmGestures_.clear();
    setupView_->symbolsView()->setSymbolState({});
}

void PhotoPasswordSetupViewController::photoTouchViewDidRecogniseShape(PhotoTouchView& view,
                                                                       const std::shared_ptr<GestureShape>& shape) {
    FND_LOG_DEBUG("PhotoPasswordSetup", "Gesture Recognised");
    std::vector<std::shared_ptr<GestureShape>>* list = nullptr;
    void (PhotoPasswordSetupViewController::*next)() = nullptr;
    const auto& picture = setupView_->imageView();
    if (step_ == StepDraw && gestures_.size() < 3) {
        picture->addShape(shape, true, std::nullopt);
        gestures_.push_back(shape);
        setupView_->symbolsView()->setSymbolState(gestures_);
        list = &gestures_;
        next = &PhotoPasswordSetupViewController::showGestureConfirmStep;
    } else if (step_ == StepConfirm && confirmGestures_.size() < 3) {
        const bool matches = validateConfirmGesture(shape, confirmGestures_.size());
        picture->addShape(shape, true, matches ? kMatchingColor : kMismatchColor);
        confirmGestures_.push_back(shape);
        setupView_->symbolsView()->setSymbolState(confirmGestures_);
        list = &confirmGestures_;
        next = &PhotoPasswordSetupViewController::verifyGestures;
    }
    if (list && list->size() == 3) {
        // A short pause shows the third shape before the step moves on; touches wait for it.
        auto& application = ui::Application::sharedApplication();
        application.beginIgnoringInteractionEvents();
        std::weak_ptr<PhotoPasswordSetupViewController> weak = self();
        fnd::RunLoop::main().performAfterDelay(kThirdGesturePause, this, "nextStep", {}, [weak, next] {
            if (auto wizard = weak.lock()) (wizard.get()->*next)();
        });
        fnd::RunLoop::main().performAfterDelay(kThirdGesturePause,
                                               [] { ui::Application::sharedApplication().endIgnoringInteractionEvents(); });
    }
    view.resetTouchPoints();
}

void PhotoPasswordSetupViewController::photoTouchViewFailedToRecogniseShape(PhotoTouchView& view) {
    view.drawTouchPointsAsErrorAndClear();
}

bool PhotoPasswordSetupViewController::validateConfirmGesture(const std::shared_ptr<GestureShape>& shape,
                                                              std::size_t index) const {
    if (!shape || index >= gestures_.size() || !gestures_[index]) return false;
    return gestures_[index]->roughlyMatchesShape(*shape);
}

void PhotoPasswordSetupViewController::flipPicture(unsigned direction) {
    const auto& picture = setupView_->imageView();
    ui::View::transitionWithView(picture, kFlipDuration, direction, [] {});
    std::weak_ptr<PhotoPasswordImageView> weak = picture;
    fnd::RunLoop::main().performAfterDelay(kShapesRemovedIntoFlip, this, "removeShapes", {}, [weak] {
        if (auto view = weak.lock()) view->removeGestureShapesAnimated(false);
    });
}

void PhotoPasswordSetupViewController::resetSymbolsStrip() {
    auto symbols = setupView_->symbolsView();
    std::weak_ptr<PhotoPasswordSetupView> weakView = setupView_;
    ui::View::animateWithDuration(
        0.5, 0.35, 0, [symbols] { symbols->setAlpha(0); },
        [symbols, weakView](bool) {
            auto view = weakView.lock();
            if (!view) return;
            symbols->setHidden(true);
            symbols->setSymbolState({});
            symbols->setHidden(false);
            const double alpha = view->symbolVisibleAlpha();
            ui::View::animateWithDuration(0.25, [symbols, alpha] { symbols->setAlpha(alpha); });
        });
}

void PhotoPasswordSetupViewController::showGestureConfirmStep() {
    step_ = StepConfirm;
    setStepTitle("3. Confirm 3 gestures", "Confirm 3 gestures");
    confirmGestures_.clear();
    flipPicture(ui::ViewAnimationOptionTransitionFlipFromRight);
    resetSymbolsStrip();
}

void PhotoPasswordSetupViewController::verifyGestures() {
    for (std::size_t i = 0; i < confirmGestures_.size(); ++i) {
        if (!validateConfirmGesture(confirmGestures_[i], i)) {
            invalidGestures();
            return;
        }
    }
    verifiedGestures();
}

void PhotoPasswordSetupViewController::invalidGestures() {
    const std::string message = fnd::localized("Gestures did not match");
    setupView_->updateText(message, false);
    flipPicture(ui::ViewAnimationOptionTransitionFlipFromLeft);
    auto& application = ui::Application::sharedApplication();
    application.beginIgnoringInteractionEvents();
    std::weak_ptr<PhotoPasswordSetupViewController> weak = self();
    if (auto pad = std::dynamic_pointer_cast<iPadPhotoPasswordSetupView>(setupView_)) {
        // The label blinks, then drawing starts over.
        auto label = pad->bottomLabel();
        auto blink = std::make_shared<std::function<void(int)>>();
        *blink = [label, weak, blink](int left) {
            if (left == 0) {
                label->setAlpha(1);
                if (auto wizard = weak.lock()) wizard->showGestureStep();
                ui::Application::sharedApplication().endIgnoringInteractionEvents();
                *blink = nullptr; // lets the chain go
                return;
            }
            ui::View::animateWithDuration(
                kBlinkDuration, [label] { label->setAlpha(0.25); },
                [label, blink, left](bool) {
                    ui::View::animateWithDuration(
                        kBlinkDuration, [label] { label->setAlpha(1); }, [blink, left](bool) {
                            if (*blink) (*blink)(left - 1);
                        });
                });
        };
        (*blink)(kBlinkCount);
    } else {
        application.endIgnoringInteractionEvents();
        MessageAlert::showMessage(
            message, "Error", "OK",
            fnd::TargetAction(self(), "showGestureStep", &PhotoPasswordSetupViewController::showGestureStep));
    }
    resetSymbolsStrip();
}

// --- Step 5: done -----------------------------------------------------------------------------------------

void PhotoPasswordSetupViewController::verifiedGestures() {
    step_ = StepComplete;
    setupView_->setVerifiedStep();
    setStepTitle("4. Setup Complete!", "Setup Complete");
    setupView_->showConfirmButtons(true, true);
    setupView_->showSymbolsView(false, true);
}

void PhotoPasswordSetupViewController::actionRestart() {
    gestures_.clear();
    confirmGestures_.clear();
    setupView_->imageView()->removeGestureShapesAnimated(false);
    showPhotoSelectStep();
}

void PhotoPasswordSetupViewController::actionComplete() {
    auto account = selectedAccount();
    if (!account || step_ != StepComplete) return;
    const auto& picture = setupView_->imageView();
    auto credential = std::make_shared<QNAccountPinPhotoPassword>();
    credential->setImageZoomScale(float(picture->zoom()));
    credential->setImageContentOffset(picture->contentOffset());
    credential->setImageDisplaySize(setupView_->imageSize());
    credential->setGestureShapes(gestures_);

    // The picture goes first and must read back: a photo password without its picture would
    // lock the owner out.
    auto image = selectedPicture_ ? selectedPicture_->image() : nullptr;
    const std::string previousReference = account->securityReference();
    if (!image || !account->setPhotoPasswordImage(*image) || !account->photoPasswordImage()) {
        account->setSecurityReference(previousReference);
        MessageAlert::showErrorMessage(fnd::localized("PhotoPasswordImageNotStored"));
        return;
    }
    updateAccountWithNewPinObject(credential);

    retainedView_ = view();
    retainedSelf_ = self();
    if (auto delegate = this->delegate()) {
        delegate->keypadUnlockedAccount(account);
        delegate->keypadFinishedAccountUnlock(account);
    }
    fnd::RunLoop::main().performAfterDelay(kMailImageDelay, this, "sendEmail", {}, [this] { sendEmail(); });
}

void PhotoPasswordSetupViewController::sendEmail() {
    auto setupView = setupView_;
    setupView->prepareForRendering();
    // Only raw pointers cross to the queue: retainedSelf_ and retainedView_ keep both alive until
    // the hand-over on the main thread, which is the only place that lets them go.
    PhotoPasswordSetupViewController* wizard = this;
    PhotoPasswordSetupView* rendered = setupView.get();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Low)->async([wizard, rendered] {
        gfx::Image::Ptr image = rendered->photoPasswordImage();
        fnd::DispatchQueue::main()->async([wizard, image] {
            auto keep = std::move(wizard->retainedSelf_);
            if (auto delegate = wizard->delegate()) delegate->keypadEmailPasswordImage(image);
            wizard->retainedView_.reset();
        });
    });
}
