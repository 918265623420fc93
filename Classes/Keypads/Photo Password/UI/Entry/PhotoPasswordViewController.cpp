#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordViewController.h"

#include "Classes/Model/LogEntry.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsGeneral.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

FND_DEFINE_CLASS(PhotoPasswordViewController, "PhotoPasswordViewController", SecurityTypeViewController, c) {
    c.method("changeAccounts", &PhotoPasswordViewController::changeAccounts);
}

PhotoPasswordViewController::PhotoPasswordViewController(std::shared_ptr<QNAccount> account)
    : SecurityTypeViewController(std::move(account)) {
    // The screen reaches under the status bar: its bar and picture are laid out from the top.
    setWantsFullScreenLayout(true);
}

PhotoPasswordViewController::~PhotoPasswordViewController() {
    // The screen may go without its view ever being unloaded: a later change notice must not
    // reach it.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void PhotoPasswordViewController::loadView() {
    emptyView_.reset();
    setSecurityType(QNAccount::SecurityTypePhotoPassword);
    gestureShapes_.clear();
    passwordView_ = std::make_shared<PhotoPasswordView>(ui::Rect{});
    setView(passwordView_);
    passwordView_->setShowKeypad(keypadRequired());
}

void PhotoPasswordViewController::viewDidLoad() {
    SecurityTypeViewController::viewDidLoad();
    std::weak_ptr<PhotoPasswordViewController> weak = sharedSelf<PhotoPasswordViewController>();
    fnd::NotificationCenter::defaultCenter().removeObserver(this, QNFileSystem::kQNCloudFileStoreWasChanged);
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, QNFileSystem::kQNCloudFileStoreWasChanged, nullptr, [weak](const fnd::Notification&) {
            // The store posts from its own work; a post on the main thread is handled inline.
            if (fnd::RunLoop::isMainThread()) {
                if (auto screen = weak.lock()) screen->iCloudUpdated();
                return;
            }
            // Not waited for: the main thread may itself be waiting for this observer to finish
            // (removing it while the screen goes).
            fnd::RunLoop::main().perform([weak] {
                if (auto screen = weak.lock()) screen->iCloudUpdated();
            });
        });
}

void PhotoPasswordViewController::viewDidUnload() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this, QNFileSystem::kQNCloudFileStoreWasChanged);
    SecurityTypeViewController::viewDidUnload();
}

void PhotoPasswordViewController::viewWillAppear(bool animated) {
    setup();
    SecurityTypeViewController::viewWillAppear(animated);
}

unsigned PhotoPasswordViewController::supportedInterfaceOrientations() const {
    if (fnd::Device::idiom() == fnd::InterfaceIdiom::Pad) return ui::InterfaceOrientationMaskAll;
    return ui::InterfaceOrientationMaskPortrait;
}

void PhotoPasswordViewController::setup() {
    if (!selectedAccount()) {
        auto fallback = QNSettings::sharedInstance().security()->defaultAccount();
        FND_ASSERT(fallback, "Account is nil");
        if (!fallback) return;
        setSelectedAccount(fallback);
    }
    auto account = selectedAccount();
    if (auto fileSystem = account->fileSystem())
        if (auto cloud = fileSystem->cloudFileStore())
            cloud->startListening(!QNSettings::sharedInstance().general()->autoCloudDownload());
    displayImageForAccount(account, false);
    auto button = passwordView_->avatarContainerButton();
    button->removeTarget(static_cast<const fnd::Object*>(this), "changeAccounts", ui::ControlEventTouchUpInside);
    button->addTarget(fnd::TargetAction(sharedSelf<PhotoPasswordViewController>(), "changeAccounts",
                                        &PhotoPasswordViewController::changeAccounts),
                      ui::ControlEventTouchUpInside);
}

void PhotoPasswordViewController::displayImageForAccount(const std::shared_ptr<QNAccount>& account, bool animated) {
    if (!account || !passwordView_) return;
    const auto& picture = passwordView_->imageView();
    auto image = account->photoPasswordImage();
    if (!image) {
        picture->setContentImage(nullptr, animated);
        showEmpty();
        return;
    }
    auto credential = std::dynamic_pointer_cast<QNAccountPinPhotoPassword>(account->pinObject());
    picture->setContentImage(image, animated);
    picture->setGestureMode(true);
    if (credential) {
        picture->setZoom(credential->imageZoomScale());
        picture->setContentOffset(credential->imageContentOffset());
        passwordView_->setRequiredDisplaySize(credential->imageDisplaySize());
    }
    picture->touchView()->setDelegate(sharedSelf<PhotoPasswordViewController>());
    passwordView_->setNeedsLayout();
    passwordView_->layoutIfNeeded();
    hideEmpty();
}

void PhotoPasswordViewController::reset() {
    gestureShapes_.clear();
    if (passwordView_) passwordView_->imageView()->removeGestureShapesAnimated(true);
}

void PhotoPasswordViewController::iCloudUpdated() { displayImageForAccount(selectedAccount(), false); }

void PhotoPasswordViewController::changeAccounts() {
    if (auto delegate = this->delegate()) delegate->keypadAccountsPressed();
}

std::shared_ptr<ui::View> PhotoPasswordViewController::containerViewForAvatar() {
    view();
    return passwordView_->avatarContainerButton();
}

void PhotoPasswordViewController::photoTouchViewDidRecogniseShape(PhotoTouchView& view,
                                                                  const std::shared_ptr<GestureShape>& shape) {
    view.resetTouchPoints();
    // A full set is being checked: further gestures wait for the next try.
    if (gestureShapes_.size() >= 3 || !shape) return;
    gestureShapes_.push_back(shape);
    const auto& picture = passwordView_->imageView();
    picture->addShape(shape, true, std::nullopt);
    // No drawn gesture stays on the picture for an onlooker to copy.
    std::weak_ptr<ui::View> newest = picture->gestureShapeViews().back();
    fnd::RunLoop::main().performAfterDelay(kShapeVisibleFor, this, "fadeShape", {}, [newest] {
        if (auto shapeView = newest.lock())
            ui::View::animateWithDuration(kShapeFadeDuration, [shapeView] { shapeView->setAlpha(0); });
    });
    if (gestureShapes_.size() == 3) validateInput();
}

void PhotoPasswordViewController::photoTouchViewFailedToRecogniseShape(PhotoTouchView& view) {
    view.drawTouchPointsAsErrorAndClear();
}

void PhotoPasswordViewController::validateInput() {
    // During a lock-out no photo password is checked, the right one included.
    if (refuseEntryWhileLockedOut()) {
        reset();
        return;
    }
    std::vector<std::shared_ptr<GestureShape>> stored;
    if (auto account = selectedAccount())
        if (auto credential = std::dynamic_pointer_cast<QNAccountPinPhotoPassword>(account->pinObject()))
            stored = credential->gestureShapes();
    // Only counts go to the log: the shapes themselves are the password.
    FND_LOG_DEBUG("PhotoPassword", "Accounts number of pin shapes %zu", stored.size());
    std::weak_ptr<PhotoPasswordViewController> weak = sharedSelf<PhotoPasswordViewController>();
    for (std::size_t i = 0; i < 3; ++i) {
        const bool matches = i < stored.size() && stored[i] && i < gestureShapes_.size() &&
                             stored[i]->roughlyMatchesShape(*gestureShapes_[i]);
        if (!matches) {
            FND_LOG_DEBUG("PhotoPassword", "Shape %zu is wrong", i);
            fnd::RunLoop::main().performAfterDelay(kInvalidDelay, this, "invalidInput", {}, [weak] {
                if (auto screen = weak.lock()) screen->invalidInput();
            });
            return;
        }
    }
    fnd::RunLoop::main().performAfterDelay(kValidDelay, this, "validInput", {}, [weak] {
        if (auto screen = weak.lock()) screen->validInput();
    });
}

void PhotoPasswordViewController::validInput() {
    auto account = selectedAccount();
    unlockedAccount(account);
    if (auto delegate = this->delegate()) {
        delegate->keypadUnlockedAccount(account);
        delegate->keypadFinishedAccountUnlock(account);
    }
}

void PhotoPasswordViewController::invalidInput() {
    setAttempts(attempts() + 1);
    reset();
    const std::uint32_t count = attempts();
    checkInvalidAttempts(countFailedAttempt(), [this, count](const std::shared_ptr<QNAccount>& decoy) {
        auto delegate = this->delegate();
        if (delegate) delegate->keypadFailedAttempt(count);
        if (decoy) {
            // The decoy opens: both calls name it, so whoever listens acts on the account shown.
            unlockedAccount(decoy);
            if (delegate) {
                delegate->keypadUnlockedAccount(decoy);
                delegate->keypadFinishedAccountUnlock(decoy);
            }
            return;
        }
        // A wrong photo password is a failed login like any other wrong code.
        auto& settings = QNSettings::sharedInstance();
        auto account = selectedAccount();
        auto log = account ? account->securityLogger() : settings.security()->securityLogger();
        if (log) log->addEvent(LogEntry::LoginFailed);
        settings.save();
        passwordView_->imageView()->shake();
    });
}

void PhotoPasswordViewController::showEmpty() {
    if (!emptyView_) {
        emptyView_ = EmptyMessageView::emptyMessageWithTitle(fnd::localized("iCloudBusyTitle"),
                                                             fnd::localized("SyncingToiCloudMessage"),
                                                             std::string("empty-image-no-media-icloud.png"), std::nullopt);
        emptyView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    }
    emptyView_->setFrame(view()->bounds());
    if (emptyView_->superview() != view()) view()->addSubview(emptyView_);
    emptyView_->setHidden(false);
}

void PhotoPasswordViewController::hideEmpty() {
    if (emptyView_) emptyView_->removeFromSuperview();
}
