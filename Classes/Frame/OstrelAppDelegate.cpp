#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Frame/FrameScreenOpener.h"

#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Import/AssetImportManager.h"
#include "Classes/Import/BluetoothServerViewController.h"
#include "Classes/Import/FTPServer.h"
#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/Import/URLImportManager.h"
#include "Classes/Import/USBImportViewController.h"
#include "Classes/Keypads/Login/LoginViewController.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Keypads/Shared/Skellow.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/AutoLockManager.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNDownloadManager.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsRemoteReset.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/Video.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "Classes/Streaming/StreamRootFoldersViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/Viewer/AsyncImage.h"
#include "Classes/Viewer/SystemTray.h"
#include "Classes/Viewer/TVRootViewController.h"
#include "Classes/Viewer/TVWindow.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/MigrationFixBackupFlags.h"
#include "External/libraries/Core/UpgradeMigrator.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/TBWebModalViewController.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "External/libraries/UIKit/UI Categories/UIApplication+ScreenMirroring.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

namespace {

constexpr const char* kTag = "Frame";
constexpr const char* kThemeAnimationSelector = "animateUIThemeChange";
constexpr const char* kShowMainAppSelector = "showMainApp";
constexpr const char* kAutoLoginSelector = "sendAutoLoggedInNotification";
constexpr const char* kStartConnectionSelector = "delayedStartConnection";

QNSettingsSecurity* security() { return QNSettings::sharedInstance().security().get(); }

std::shared_ptr<QNAccount> currentAccount() {
    auto* s = security();
    return s ? s->currentAccount() : nullptr;
}

std::string infoText(const char* key) {
    return fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(key).stringValue();
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool isPictureExtension(const std::string& extension) { return contains(Picture::fileExtensions(), extension); }
bool isVideoExtension(const std::string& extension) { return contains(Video::fileExtensions(), extension); }

// A port the text names exactly, in 1-65535; none otherwise.
std::optional<int> portNumber(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// The name a received file is filed under: the sender's title reduced to one harmless name (the
// title is the peer's to choose, so it may try to climb out of the folder or hide the file), else
// the name of the temporary file.
std::string safeReceivedName(const std::string& title, const std::string& tempPath) {
    auto clean = [](const std::string& text) {
        std::string name = fnd::text::lastPathComponent(text);
        if (name.find('/') != std::string::npos) name.clear();
        std::string kept;
        for (unsigned char c : name)
            if (c >= 0x20 && c != 0x7f) kept.push_back(static_cast<char>(c));
        std::size_t start = kept.find_first_not_of('.');
        return start == std::string::npos ? std::string() : kept.substr(start);
    };
    std::string name = clean(title);
    if (name.empty()) name = clean(tempPath);
    return name.empty() ? std::string("Received File") : name;
}

// The controller a child's presentations belong to: its top-most parent.
ui::ViewController::Ptr presentingAncestor(ui::ViewController::Ptr controller) {
    while (controller && controller->parentViewController()) controller = controller->parentViewController();
    return controller;
}

} // namespace

OstrelAppDelegate::OstrelAppDelegate() {
    dispatchQueue();
    // Before anything asks for the download queue: it must be the vault's from its first use.
    QNDownloadManager::install();
    // Screens ask it for the screens of rooms above or beside theirs.
    FrameScreenOpener::install();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, QNSettings::kGeneralSettingsFromiCloudNotification, nullptr,
                       [](const fnd::Notification&) { QNFTPServerManager::sharedInstance().checkServerState(); });
    center.addObserver(this, kQNAccountMuteSwitchEnableChangedNotification, nullptr,
                       [this](const fnd::Notification&) { checkMuteSwitchState(); });
    center.addObserver(this, AutoLockManager::AutoLockShouldActivateLockNotification, nullptr,
                       [this](const fnd::Notification&) { accountShouldLock(false); });
}

OstrelAppDelegate::~OstrelAppDelegate() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    // Entry screens hold their delegates while they show; taking down what shows lets the wizard
    // and the reset keypad go with the frame.
    if (baseViewController_) {
        baseViewController_->dismissViewControllerAnimated(false);
        baseViewController_->dismissTransparentModalViewController();
    }
    tearDownMainInterface();
    if (externalScreenHoldsIdleTimer_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
}

std::shared_ptr<OstrelAppDelegate> OstrelAppDelegate::shared() {
    return std::dynamic_pointer_cast<OstrelAppDelegate>(ui::Application::sharedApplication().delegate());
}

const std::shared_ptr<fnd::DispatchQueue>& OstrelAppDelegate::dispatchQueue() { return MediaFile::mediaQueue(); }

void OstrelAppDelegate::observe(const char* name, void (OstrelAppDelegate::*handler)()) {
    fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                         [this, handler](const fnd::Notification&) { (this->*handler)(); });
}

// --- Services -------------------------------------------------------------------------------------

ui::View::Ptr OstrelAppDelegate::currentBaseView() const {
    return baseViewController_ ? baseViewController_->view() : nullptr;
}

ui::ViewController::Ptr OstrelAppDelegate::topViewController(const ui::ViewController::Ptr& controller) {
    auto top = controller;
    while (top && top->presentedViewController()) {
        auto presented = top->presentedViewController();
        if (typeid(*presented) == typeid(ui::NavigationController)) {
            auto nav = std::static_pointer_cast<ui::NavigationController>(presented);
            if (!nav->viewControllers().empty()) presented = nav->viewControllers().back();
        }
        top = presented;
    }
    return top;
}

void OstrelAppDelegate::showModal(const ui::ViewController::Ptr& controller) {
    if (auto top = topViewController(presentingAncestor(rootViewController_)))
        top->presentViewController(controller, true);
}

void OstrelAppDelegate::hideModal() {
    if (auto top = topViewController(presentingAncestor(rootViewController_))) top->dismissViewControllerAnimated(true);
}

bool OstrelAppDelegate::isModalShowing() const {
    auto presenter = presentingAncestor(rootViewController_);
    return presenter && presenter->presentedViewController();
}

void OstrelAppDelegate::hideBackground() {
    if (window_) window_->setBackgroundColor(gfx::Color::black());
}

void OstrelAppDelegate::showBackground() {
    if (window_) window_->setBackgroundColor(gfx::Color::whiteColor());
}

void OstrelAppDelegate::startBluetooth() {
    if (bluetoothServerController_) bluetoothServerController_->startServer();
}

void OstrelAppDelegate::stopBluetooth() {
    if (bluetoothServerController_) bluetoothServerController_->stopServer();
}

void OstrelAppDelegate::showSettings() {
    QNSettingsViewController::showFromView(nullptr);
}

// --- Start-up -------------------------------------------------------------------------------------

bool OstrelAppDelegate::isPreSetup() {
    auto* s = security();
    return !s || s->accounts().empty();
}

bool OstrelAppDelegate::isFirstAccountUnset() {
    auto* s = security();
    if (!s || s->accounts().size() != 1) return false;
    const auto& only = s->accounts().front();
    return only->securityType() == QNAccount::SecurityTypePin && !only->pin() && !only->pinObject();
}

bool OstrelAppDelegate::isSettingUp() {
    if (isPreSetup()) return true;
    const auto& first = security()->accounts().front();
    return !first->pin() && !first->pinObject();
}

bool OstrelAppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& app, const fnd::Dictionary&) {
    FileStore::useAsSingleton(false);
    // The download queue is the vault's since the delegate was made.
    loginViewController_ = std::make_shared<LoginViewController>();
    loginViewController_->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(self()));
    QNSettings::sharedInstance().sync();
    if (!window_) window_ = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    setupApplication();

    if (DeviceType::externalDisplaySupported()) {
        observe(ui::ScreenDidConnectNotification, &OstrelAppDelegate::screenConnectedNotification);
        observe(ui::ScreenDidDisconnectNotification, &OstrelAppDelegate::screenDisconnectedNotification);
        if (ui::Screen::screens().size() > 1) screenConnectedNotification();
    }

    // The registry must know the migration's class, so its object file is linked in.
    (void)typeid(MigrationFixBackupFlags);
    upgradeMigrator_ = std::make_shared<UpgradeMigrator>();
    upgradeMigrator_->registerMigrationFrom("2.0.0", "MigrationFixBackupFlags", true);

    std::string code = infoText("RMApplicationCode");
    Relaymark::sharedInstance().launchedWithAppCode(code.empty() ? std::nullopt : std::optional<std::string>(code));
    app.setDelegate(weak_from_this());
    startCrashReporting();

    takeLockDecision();

    window_->setBackgroundColor(gfx::Color::black());
    window_->makeKeyAndVisible();
    QNFTPServerManager::sharedInstance().setup();
    initBluetooth();
    if (security() && security()->autoLockType() == QNSettingsSecurity::AutoLockOnBackground) didBecomeActive();
    upgradeMigrator_->runMigrations();
    app.setApplicationIconBadgeNumber(0);
    return true;
}

void OstrelAppDelegate::setupApplication() {
    rootViewController_ = nullptr;
    baseViewController_ = std::make_shared<QNBaseViewController>();
    baseViewController_->viewWillAppear(false);
    auto base = baseViewController_->view();
    base->setFrame(window_->bounds());
    base->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight |
                              ui::ViewAutoresizingFlexibleTopMargin);
    window_->setRootViewController(baseViewController_);
    window_->setTintColor(gfx::Color::whiteColor());
    // The window a main interface resource would have loaded is on screen before anything is
    // shown in it, so the first screen (the wizard or the lock) lays out against the real window.
    window_->makeKeyAndVisible();

    openInManager_ = std::make_shared<URLImportManager>();
    openInManager_->setBaseViewController(baseViewController_);

    observe(QNSettings::kSignOutDueToAccountCloudChangeNotification, &OstrelAppDelegate::signOutDueToAccountCloudChange);
    observe(kHXThemeWillChangeNotification, &OstrelAppDelegate::uiThemeWillChange);
    observe(kHXThemeDidChangeNotification, &OstrelAppDelegate::uiThemeDidChange);
    if (!DeviceType::isiPadUI()) {
        observe(QNSettings::kiCloudToggledNotification, &OstrelAppDelegate::iCloudToggled);
        observe(QNSettings::kQNSettingsAccountUpdatediCloudSetting, &OstrelAppDelegate::iCloudToggled);
        observe(QNSettings::kQNSettingsAccountUpdatedStreamingSetting, &OstrelAppDelegate::updatedAccountStreaming);
        observe(QNSettings::kQNSettingsAccountUpdatedMorwenthSetting, &OstrelAppDelegate::updatedMorwenthSetting);
    }
}

void OstrelAppDelegate::takeLockDecision() {
    auto* s = security();
    const bool requiresKeypad = s && s->requiresKeypad();
    const bool adminOnKeypad = s && s->adminAccountAvailableOnKeypadScreen();
    if (isSettingUp() || (requiresKeypad && adminOnKeypad)) {
        showKeypad(false);
        return;
    }
    // Nothing to choose on a lock screen, or nothing the owner could open there: the default
    // account opens by itself.
    if (requiresKeypad) MessageAlert::showInfoMessage(kAutoLoginAlert);
    loginViewController_->setAccount(s->defaultAccount());
    loginViewController_->hasAutoLoggedOn();
    auto& loop = fnd::RunLoop::main();
    std::weak_ptr<OstrelAppDelegate> weak = weak_from_this();
    loop.performAfterDelay(kShowMainAppDelay, this, kShowMainAppSelector, fnd::Value(), [weak] {
        if (auto d = weak.lock()) d->showMainApp();
    });
    loop.performAfterDelay(kAutoLoginFinishedDelay, this, kAutoLoginSelector, fnd::Value(), [weak] {
        if (auto d = weak.lock()) d->sendAutoLoggedInNotification();
    });
}

std::optional<unsigned> OstrelAppDelegate::supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window&) {
    if (DeviceType::isiPadUI()) return ui::InterfaceOrientationMaskAll;
    if (isSettingUp() || (loginViewController_ && loginViewController_->showingKeypad()))
        return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
    if (rootViewController_) return rootViewController_->supportedInterfaceOrientations();
    return std::nullopt;
}

void OstrelAppDelegate::checkMuteSwitchState() {
    auto account = currentAccount();
    av::AudioSession::sharedInstance().setCategory(account && account->muteSwitchEnabled()
                                                       ? av::AudioSessionCategory::SoloAmbient
                                                       : av::AudioSessionCategory::Playback);
}

void OstrelAppDelegate::startCrashReporting() {
    auto& report = fnd::CrashReport::sharedInstance();
    report.setValue("userID", DeviceUDID::uniqueGlobalDeviceIdentifier().value_or(""));
    report.setValue("userName", fnd::Device::name());
    report.setValue("isLoggedIn", "NO");
    const auto& remote = QNSettings::sharedInstance().remoteReset();
    report.setValue("skellowEnabled", remote && remote->enabled() ? "YES" : "NO");
    report.setValue("locale", fnd::Locale::current().identifier());
}

void OstrelAppDelegate::updateCrashReportAfterLogin() {
    auto account = currentAccount();
    if (!account) return;
    auto& report = fnd::CrashReport::sharedInstance();
    auto flag = [](bool on) { return std::string(on ? "YES" : "NO"); };
    report.setValue("isLoggedIn", "YES");
    report.setValue("iCloudDisabled", flag(account->iCloudDisabled()));
    report.setValue("iPadUIThemeIdentifier", account->iPadUIThemeIdentifier());
    report.setValue("iPhoneUIThemeIdentifier", account->iPhoneUIThemeIdentifier());
    report.setValue("loginImage", account->loginImageFile().value_or(""));
    report.setValue("accountType", std::to_string(account->accountType()));
    report.setValue("showOnAccountSelection", flag(account->showOnAccountSelection()));
    report.setValue("historyDisabled", flag(account->historyDisabled()));
    report.setValue("streamingEnabled", flag(account->streamingEnabled()));
    report.setValue("streamingServers", std::to_string(account->servers() ? account->servers()->servers().size() : 0));
}

void OstrelAppDelegate::initBluetooth() {
    bluetoothServerController_ = std::make_shared<BluetoothServerViewController>();
    bluetoothServerController_->setDelegate(std::weak_ptr<BluetoothServerViewControllerDelegate>(self()));
    if (DeviceType::isiPadUI()) bluetoothServerController_->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    startBluetooth();
}

void OstrelAppDelegate::applicationDidEnterBackground(ui::Application&) { stopBluetooth(); }

void OstrelAppDelegate::applicationWillEnterForeground(ui::Application& app) {
    startBluetooth();
    app.setStatusBarHidden(false);
}

void OstrelAppDelegate::applicationWillTerminate(ui::Application&) {
    ScreenMirroring::disableScreenMirroring();
    // The receivers that started with the process stop with it: their threads are joined here,
    // before the process ends the rest of its threads.
    stopBluetooth();
    FTPServer::sharedInstance().stop();
    FTPServer::sharedInstance().disconnectAll();
    // The pictures under way are finished and nothing more starts, so no worker writes into the
    // vault while the process ends: the slide show's loader first (its pictures queue jobs), then
    // the thumbnail job queue (a job still queued is asked for again when its item shows).
    AsyncImage::stopLoading();
    QNImageProcessor::stop();
    // Transfers stop where they are and go on at the next launch: the download queue (its file
    // stays to resume from), the sync engine with its uploads (the storage keeps the parts sent)
    // and the streaming engine's exchanges. Each waits for its own threads, however long the step
    // under way takes. What is still queued on the media queue is dropped when the threads end.
    DownloadManager::stop();
    TBSyncManager::stop();
    InterfaceEngine::stop();
}

void OstrelAppDelegate::applicationDidReceiveMemoryWarning(ui::Application&) {
    FND_LOG_INFO(kTag, "Application Memory Warning");
    ImageCache::sharedInstance().clearCache();
}

void OstrelAppDelegate::didReceiveMemoryWarning() {
    auto account = currentAccount();
    auto fileSystem = account ? account->fileSystem() : nullptr;
    if (fileSystem) {
        for (const auto& folder : fileSystem->localRootFolders()) folder->clearCache();
        for (const auto& folder : fileSystem->cloudRootFolders()) folder->clearCache();
    }
    FND_LOG_INFO(kTag, "Finished memory warning");
}

// --- The main interface ---------------------------------------------------------------------------

void OstrelAppDelegate::tearDownMainInterface() {
    if (!rootViewController_) return;
    if (systemTray_) {
        systemTray_->unattachFromView();
        systemTray_ = nullptr;
    }
    if (auto nav = std::dynamic_pointer_cast<LayeredNavigationController>(rootViewController_)) nav->setViewControllers({});
    if (baseViewController_) baseViewController_->removeViewController(rootViewController_);
    rootViewController_ = nullptr;
}

void OstrelAppDelegate::showMainApp() {
    MessageAlert::setTheme(std::nullopt);
    if (rootViewController_) rootViewController_->view()->setHidden(false);
    AutoLockManager::defaultManager().start();
    auto account = currentAccount();
    const auto& last = loginViewController_ ? loginViewController_->lastAccountLoggedIn() : nullptr;
    // The same account comes back to the interface it left, navigation and all.
    if (rootViewController_ && last && last == account) return;

    tearDownMainInterface();
    if (DeviceType::isiPadUI())
        setupSplitRootViewController();
    else
        setupLayeredRootViewController();

    if (auto server = InterfaceEngine::sharedInstance().currentInterface(); server && account) {
        server->setConversion(account->conversion());
        server->setStreaming(account->streaming());
    }
    Relaymark::sharedInstance().registerEvent("start");
    if (account && !account->isMirandel()) initStreamingMode();
    restoreUIState();
    Relaymark::sharedInstance().registerEvent(TBSyncManager::sharedInstance().email() ? "start-morwenth"
                                                                                      : "start-no-morwenth");
}

void OstrelAppDelegate::setupLayeredRootViewController() {
    // The restored path replaces the placeholder root once the frame stands.
    auto placeholder = std::make_shared<ui::ViewController>();
    auto navigation = LayeredNavigationController::make(
        placeholder,
        [](const LayeredNavigationItem::Ptr& item) {
            item->setHasChrome(true);
            item->setNextItemDistance(0);
            item->setTitle({});
            item->setWidth(320.0);
        },
        self());
    navigation->setToolbarHidden(false, false);
    navigation->setAllowLeftDrag(false);
    loginViewController_->setAppViewController(navigation);
    rootViewController_ = navigation;
    baseViewController_->addViewController(navigation);
    systemTray_ = std::make_shared<SystemTray>();
    systemTray_->attachToView(navigation->view());
    QNUIStatePreserver::defaultPreserver().setIPhoneNavController(navigation);
}

// The iPad delegate builds the split frame; this one shows the layered frame at the iPad's size.
void OstrelAppDelegate::setupSplitRootViewController() { setupLayeredRootViewController(); }

void OstrelAppDelegate::restoreUIState() { QNUIStatePreserver::defaultPreserver().restoreUIState(); }

void OstrelAppDelegate::initStreamingMode() {
    pellomarNeedsAuth_ = false;
    // The streaming root asks, as it appears, whether the server still waits for its PIN.
    StreamRootFoldersViewController::setNeedsAuthSource([weak = weak_from_this()] {
        auto self = weak.lock();
        return self && self->pellomarNeedsAuth_;
    });
    if (!streamingObserved_) {
        streamingObserved_ = true;
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, kInterfaceEngineNotificationUpdatedStatus, nullptr, [this](const fnd::Notification& n) {
                auto found = n.userInfo.find("status");
                if (found != n.userInfo.end()) interfaceEngineUpdatedStatus(static_cast<std::int32_t>(found->second.integerValue()));
            });
    }
    std::weak_ptr<OstrelAppDelegate> weak = weak_from_this();
    fnd::RunLoop::main().performAfterDelay(kStartConnectionDelay, this, kStartConnectionSelector, fnd::Value(), [weak] {
        if (auto d = weak.lock()) d->delayedStartConnection();
    });
    ConvertManager::sharedInstance().startUpdating();
    // The streaming account's cache database: made (and the account list saved) the first time.
    auto& settings = Settings::sharedInstance();
    auto account = settings.security().currentAccount();
    if (!account) return;
    if (!account->databaseFile()) {
        account->createDatabase();
        settings.saveSecurity();
    }
    FileCacheManager::sharedInstance().loadDatabaseForAccount(account);
}

void OstrelAppDelegate::delayedStartConnection() { InterfaceEngine::sharedInstance().findConnection(); }

void OstrelAppDelegate::interfaceEngineUpdatedStatus(std::int32_t status) {
    if (status == InterfaceEngine::kInterfaceStatusUnauthorized) {
        pellomarNeedsAuth_ = true;
        return;
    }
    if (status == InterfaceEngine::kInterfaceStatusConnected) {
        fnd::DispatchQueue::main()->async([] { ConvertManager::sharedInstance().startUpdating(); });
        auto account = currentAccount();
        if (auto server = InterfaceEngine::sharedInstance().currentInterface(); server && account) {
            server->setConversion(account->conversion());
            server->setStreaming(account->streaming());
        }
        pellomarNeedsAuth_ = false;
        return;
    }
    fnd::DispatchQueue::main()->async([] { ConvertManager::sharedInstance().stopUpdating(); });
}

// --- Locking --------------------------------------------------------------------------------------

bool OstrelAppDelegate::isShowingKeypad() const {
    return loginViewController_ && (loginViewController_->keypadViewController() || loginViewController_->showingKeypad());
}

void OstrelAppDelegate::accountShouldLock(bool animated) {
    if (isShowingKeypad()) {
        FND_LOG_INFO(kTag, "Already showing keypad");
        return;
    }
    auto* s = security();
    if (!s || !loginViewController_) return;
    loginViewController_->setLastAccountLoggedIn(s->currentAccount());
    if (!s->requiresKeypad()) return;
    if (!s->adminAccountAvailableOnKeypadScreen()) return;
    hideApplicationView();
    accountResignedActive();
    showKeypad(animated);
}

void OstrelAppDelegate::accountResignedActive() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(kCurrentPopOverDismissNotification, this);
    center.post(kTBAccountResignedActiveNotification);
}

void OstrelAppDelegate::hideApplicationView() {
    if (!rootViewController_) return;
    rootViewController_->view()->setHidden(true);
    if (window_) {
        window_->setNeedsDisplay();
        window_->setNeedsLayout();
    }
    rootViewController_->view()->setNeedsDisplay();
}

void OstrelAppDelegate::logout() {
    fnd::NotificationCenter::defaultCenter().post(kQNSaveUIStateNotification);
    accountResignedActive();
    if (loginViewController_) loginViewController_->setLastAccountLoggedIn(currentAccount());
    showKeypad(true);
}

void OstrelAppDelegate::showKeypad(bool flip) {
    if (isShowingKeypad()) return;
    AutoLockManager::defaultManager().stop();
    if (isPreSetup() || isFirstAccountUnset()) {
        if (setupManager_) return; // the wizard already runs
        applyThemeForAccount(nullptr);
        setupManager_ = std::make_shared<SetupManager>();
        setupManager_->setBaseViewController(baseViewController_);
        setupManager_->setDelegate(std::weak_ptr<SetupManagerDelegate>(self()));
        setupManager_->startSetup();
        return;
    }
    setupManager_ = nullptr;
    // The lock screens are dark whatever theme the account wears; after a relaunch no theme has
    // set the bar yet, and the default light one lay over the dark lock.
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque, false);
    loginViewController_->showFromViewController(baseViewController_, rootViewController_, flip);
}

void OstrelAppDelegate::showKeypadAnimated(bool animated) {
    loginViewController_->showFromViewController(baseViewController_, rootViewController_, animated);
}

void OstrelAppDelegate::setupDidFinish() {
    auto keep = setupManager_;
    setupManager_ = nullptr;
    // The wizard's account is the one that opens.
    if (auto* s = security(); s && !s->accounts().empty() && loginViewController_)
        loginViewController_->setAccount(s->defaultAccount());
    showMainApp();
    accountLoginFinished();
}

void OstrelAppDelegate::cloudRestoreDidFinish() {
    showKeypad(false);
    setupManager_ = nullptr;
}

void OstrelAppDelegate::accountLoginFinished() {
    fnd::NotificationCenter::defaultCenter().post(kQNAccountLoginFinishedNotification);
    checkMuteSwitchState();
    updateCrashReportAfterLogin();
    remoteLockMigrationPrompt();
}

void OstrelAppDelegate::applyThemeForAccount(const std::shared_ptr<QNAccount>& account) {
    ignoreThemeChange_ = true;
    auto& themes = HXThemeManager::defaultManager();
    const bool pad = DeviceType::isiPadUI();
    bool loaded = false;
    if (account) {
        const std::string& identifier = pad ? account->iPadUIThemeIdentifier() : account->iPhoneUIThemeIdentifier();
        if (!identifier.empty()) loaded = themes.loadThemeForIdentifier(identifier, "ui");
    }
    if (!loaded) {
        const char* fallback = pad ? "aluminium" : "default-iphone";
        if (account) {
            if (pad)
                account->setIPadUIThemeIdentifier(fallback);
            else
                account->setIPhoneUIThemeIdentifier(fallback);
        }
        themes.loadThemeForIdentifier(fallback, "ui");
    }
    const auto& theme = themes.currentTheme();
    if (theme)
        ui::Application::sharedApplication().setStatusBarStyle(
            static_cast<ui::StatusBarStyle>(theme->intForConstant("StatusBarStyle")), true);
    ignoreThemeChange_ = false;
    if (AssetImportManager::sharedInstance().isImporting()) AssetImportManager::sharedInstance().cancelImport();
    if (theme) {
        const double scale = ui::Screen::mainScreen()->scale();
        const fnd::Size points = theme->sizeForConstant("ThumbnailSize");
        File::setIconSize({points.width * scale, points.height * scale});
    }
}

void OstrelAppDelegate::didBecomeInactive() {
    fnd::NotificationCenter::defaultCenter().post(kQNSaveUIStateNotification);
}

void OstrelAppDelegate::didBecomeActive() {
    FND_LOG_INFO(kTag, "did become active");
    checkRemoteReset();
    QNImageProcessor::defaultProcessor().applicationBecameActive();
    if (!isShowingKeypad()) sendAutoLoggedInNotification();
}

void OstrelAppDelegate::applicationWillResignActive(ui::Application&) { didBecomeInactive(); }

void OstrelAppDelegate::applicationDidBecomeActive(ui::Application& app) {
    app.setApplicationIconBadgeNumber(0);
    app.cancelAllLocalNotifications();
    didBecomeActive();
}

void OstrelAppDelegate::iCloudToggled() {
    if (!isPreSetup()) showMainApp();
}

void OstrelAppDelegate::updatedAccountStreaming() {
    if (!isPreSetup()) showMainApp();
}

void OstrelAppDelegate::updatedMorwenthSetting() {
    if (!isPreSetup()) showMainApp();
}

// --- Opened URLs, notifications, Bluetooth --------------------------------------------------------

bool OstrelAppDelegate::applicationOpenURL(ui::Application&, const fnd::URL& url, const std::string&) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(url.path()));
    // Only files handed over on this device are imported; an address on the network is not a
    // file another application opened here.
    if (url.isFileURL() && (isVideoExtension(extension) || isPictureExtension(extension) || extension == "zip")) {
        if (openInManager_) {
            openInManager_->setImportURL(url);
            // With the vault open the folder chooser shows now; otherwise once the owner logs in.
            if (currentAccount() && !isShowingKeypad() && !isPreSetup()) openInManager_->checkImportURL();
        }
        return true;
    }
    return handleOpenURL(url);
}

bool OstrelAppDelegate::handleOpenURL(const fnd::URL& url) {
    if (fnd::text::lowercaseString(url.host()) != "connect") return false;
    auto components = fnd::text::pathComponents(url.path());
    handleConnectCommand(components.size() > 1 ? components[1] : std::string());
    return true;
}

void OstrelAppDelegate::handleConnectCommand(const std::string& text) {
    auto host = std::make_shared<ServerHost>();
    const auto colon = text.find(':');
    host->setHost(text.substr(0, colon));
    if (colon != std::string::npos && text.find(':', colon + 1) == std::string::npos)
        host->setPort(portNumber(text.substr(colon + 1)).value_or(ServerHost::kDefaultPort));
    // An empty host names no server: nothing to connect to.
    if (host->host().empty()) return;
    Settings::sharedInstance().general().setLastKnownHost(host);
    InterfaceEngine::sharedInstance().connectTo(host, true);
}

void OstrelAppDelegate::applicationDidRegisterForRemoteNotifications(ui::Application&, const fnd::Data& deviceToken) {
    auto account = currentAccount();
    auto fileSystem = account ? account->fileSystem() : nullptr;
    if (fileSystem && fileSystem->syncFileStore())
        fileSystem->syncFileStore()->syncManager()->didRegisterForPushNotification(deviceToken);
}

void OstrelAppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const fnd::Dictionary& userInfo) {
    auto source = userInfo.find("source");
    if (source == userInfo.end() || !source->second.isString() || source->second.stringValue() != "morwenth") return;
    auto account = currentAccount();
    auto fileSystem = account ? account->fileSystem() : nullptr;
    if (fileSystem && fileSystem->syncFileStore()) fileSystem->syncFileStore()->syncManager()->handlePushNotification(userInfo);
}

bool OstrelAppDelegate::bluetoothShouldReceiveFile(const BluetoothReceivedFile&) {
    // Files go into the open vault only: never while it is locked or before the first account.
    return currentAccount() && QNFileSystem::currentAccountFileSystem() && !isShowingKeypad() && !setupManager_ &&
           rootViewController_;
}

void OstrelAppDelegate::bluetoothReceivedFile(const BluetoothReceivedFile& file) {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem || !bluetoothShouldReceiveFile(file)) {
        std::remove(file.tempPath.c_str());
        return;
    }
    const auto& library = fileSystem->libraryFileStore();
    std::shared_ptr<Folder> folder;
    for (const auto& candidate : fileSystem->localRootFolders())
        if (candidate->title() == std::optional<std::string>(kBluetoothFolderName)) folder = candidate;
    if (!folder) {
        folder = Folder::folderWithPath(kBluetoothFolderName, library, fileSystem->cacheFileStore());
        if (!folder) {
            std::remove(file.tempPath.c_str());
            return;
        }
        fileSystem->fileStoreWasChanged(library, {folder->relativePath()});
    }

    const std::string type = fnd::text::lowercaseString(fnd::text::pathExtension(fnd::text::lastPathComponent(file.path)));
    std::string name = safeReceivedName(file.title, file.tempPath);
    if (fnd::text::pathExtension(name).empty()) {
        FND_LOG_INFO(kTag, "BT: Needs extension");
        name += "." + type;
    }
    std::shared_ptr<MediaFile> item;
    std::optional<std::string> refusal;
    if (isPictureExtension(type)) {
        FND_LOG_INFO(kTag, "BT: Receieved Picture %s Target [%s]", file.tempPath.c_str(), name.c_str());
        item = Picture::importFile(file.tempPath, true, folder, folder->fileStore(), fileSystem->cacheFileStore(), name,
                                   fnd::Clock::date(), false);
    } else if (isVideoExtension(type)) {
        FND_LOG_INFO(kTag, "BT: Receieved Video %s  Target [%s]", file.tempPath.c_str(), name.c_str());
        item = Video::importFile(file.tempPath, true, folder, folder->fileStore(), fileSystem->cacheFileStore(), name,
                                 fnd::Clock::date());
        if (!item && !Video::isPlayableFile(file.tempPath)) refusal = Video::refusedMessage(name);
    } else {
        FND_LOG_INFO(kTag, "BT: Unknown!");
    }
    if (!item) {
        // Nothing keeps a file the vault did not take.
        std::remove(file.tempPath.c_str());
        if (refusal) MessageAlert::showErrorMessage(*refusal);
        return;
    }
    fileSystem->fileStoreWasChanged(library, {item->relativePath()});
}

void OstrelAppDelegate::bluetoothConnected() {
    if (rootViewController_ && bluetoothServerController_)
        rootViewController_->presentViewController(bluetoothServerController_, true);
}

void OstrelAppDelegate::bluetoothDisconnected() {
    auto presenter = presentingAncestor(rootViewController_);
    if (!presenter) return;
    auto presented = presenter->presentedViewController();
    if (presented && presented->isBeingPresented()) {
        auto& app = ui::Application::sharedApplication();
        app.beginIgnoringInteractionEvents();
        std::weak_ptr<OstrelAppDelegate> weak = weak_from_this();
        fnd::DispatchQueue::main()->after(0.1, [weak] {
            if (auto d = weak.lock()) d->bluetoothDisconnected();
            ui::Application::sharedApplication().endIgnoringInteractionEvents();
        });
        return;
    }
    presenter->dismissViewControllerAnimated(true);
    fnd::NotificationCenter::defaultCenter().post(kBulkFileImportFinishedNotification);
}

// --- The second screen ----------------------------------------------------------------------------

void OstrelAppDelegate::screenConnectedNotification() {
    FND_LOG_INFO(kTag, "Screen connected notification");
    auto screens = ui::Screen::screens();
    if (screens.size() < 2 || externalWindow_) return;
    TVWindow::applyResolution();
    auto screen = screens.back();
    const gfx::Rect bounds = screen->bounds();
    // The screen insets the picture from its own edges.
    screen->setOverscanCompensation(ui::ScreenOverscanCompensation::InsetApplicationFrame);
    externalWindow_ = std::make_shared<TVWindow>(bounds);
    externalWindow_->setOpaque(true);
    externalWindow_->setBackgroundColor(gfx::Color(0, 0, 1));
    externalWindow_->setScreen(screen);
    // Visible, but the keyboard stays with the device's own screen.
    externalWindow_->setHidden(false);
    tvViewController_ = std::make_shared<TVRootViewController>();
    tvViewController_->view()->setFrame(bounds);
    externalWindow_->addSubview(tvViewController_->view());
    tvViewController_->show();
    if (!externalScreenHoldsIdleTimer_) {
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
        externalScreenHoldsIdleTimer_ = true;
    }
}

void OstrelAppDelegate::screenDisconnectedNotification() {
    FND_LOG_INFO(kTag, "Screen disconnected notification");
    if (tvViewController_) {
        tvViewController_->view()->removeFromSuperview();
        tvViewController_ = nullptr;
    }
    if (externalWindow_) {
        externalWindow_->removeFromSuperview();
        externalWindow_->setHidden(true);
        externalWindow_->setScreen(ui::Screen::mainScreen());
        externalWindow_ = nullptr;
    }
    // Only the hold this screen took is given back; other holders keep the display awake.
    if (externalScreenHoldsIdleTimer_) {
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
        externalScreenHoldsIdleTimer_ = false;
    }
}

// --- Theme changes --------------------------------------------------------------------------------

void OstrelAppDelegate::uiThemeWillChange() {
    if (ignoreThemeChange_ || !baseViewController_) return;
    auto base = baseViewController_->view();
    lastRootImageView_ = std::make_shared<ui::ImageView>(asImage(*base));
    lastRootImageView_->setFrame(base->bounds());
}

void OstrelAppDelegate::uiThemeDidChange() {
    if (ignoreThemeChange_ || !baseViewController_) return;
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverDismissNotification, this);
    tearDownMainInterface();
    showMainApp();
    if (lastRootImageView_) baseViewController_->view()->addSubview(lastRootImageView_);
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) {
        const double scale = ui::Screen::mainScreen()->scale();
        const fnd::Size points = theme->sizeForConstant("ThumbnailSize");
        File::setIconSize({points.width * scale, points.height * scale});
    }
    baseViewController_->dismissViewControllerAnimated(true);
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    std::weak_ptr<OstrelAppDelegate> weak = weak_from_this();
    fnd::RunLoop::main().performAfterDelay(kThemeAnimationDelay, this, kThemeAnimationSelector, fnd::Value(), [weak] {
        if (auto d = weak.lock())
            d->animateUIThemeChange();
        else
            ui::Application::sharedApplication().endIgnoringInteractionEvents();
    });
}

void OstrelAppDelegate::animateUIThemeChange() {
    std::weak_ptr<OstrelAppDelegate> weak = weak_from_this();
    ui::View::transitionWithView(
        baseViewController_->view(), kThemeAnimationDuration, ui::ViewAnimationOptionTransitionFlipFromBottom,
        [weak] {
            auto d = weak.lock();
            if (!d || !d->lastRootImageView_) return;
            d->lastRootImageView_->removeFromSuperview();
            d->lastRootImageView_ = nullptr;
        },
        [](bool) { ui::Application::sharedApplication().endIgnoringInteractionEvents(); });
}

// --- Help pages and diagnostics -------------------------------------------------------------------

void OstrelAppDelegate::showWebModalWithURL(const std::string& url) {
    auto page = TBWebModalViewController::initWithURLString(url);
    page->setIncludeNavBar(true);
    page->setPortraitOnly(false);
    page->setDelegate(std::weak_ptr<WebModalViewControllerDelegate>(self()));
    page->setWantsFullScreenLayout(false);
    showModal(page);
}

void OstrelAppDelegate::webModalDone(WebModalViewController&) {
    hideModal();
    ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
}

void OstrelAppDelegate::showConnectionHelp() { showWebModalWithURL(infoText("TBConnectionHelp")); }

void OstrelAppDelegate::showApplicationHelp() {
    FND_LOG_INFO(kTag, "showApplicationHelp");
    showWebModalWithURL(infoText("HelpURL"));
}

void OstrelAppDelegate::sendConnectionLogsWithEmail(const std::string& email, const std::string& description) {
    Relaymark::sharedInstance().logSend(TBWebModalViewController::kConnectionLogCategory, description, email);
}

void OstrelAppDelegate::sendConnectionLogs() {
    auto& engine = InterfaceEngine::sharedInstance();
    sendConnectionLogsWithEmail("", InterfaceEngine::descriptionForStatus(engine.status()));
}

// --- Remote PIN reset -----------------------------------------------------------------------------

void OstrelAppDelegate::checkRemoteReset() {
    const auto& remote = QNSettings::sharedInstance().remoteReset();
    if (!remote || !remote->enabled()) {
        FND_LOG_INFO(kTag, "remoteReset Disabled");
        return;
    }
    FND_LOG_INFO(kTag, "remoteReset Enabled");
    const double now = fnd::Clock::now();
    if (now - lastRemoteResetCheck_ <= kRemoteResetInterval) return;
    lastRemoteResetCheck_ = now;
    ++pollsInFlight_;
    std::weak_ptr<OstrelAppDelegate> weak = weak_from_this();
    fnd::Thread::detach([weak] {
        auto client = std::make_shared<Skellow>();
        const bool completed = client->updateStatus();
        fnd::DispatchQueue::main()->sync([&] {
            auto d = weak.lock();
            if (!d) return;
            --d->pollsInFlight_;
            d->remoteResetStatusUpdated(*client, completed);
        });
    });
}

void OstrelAppDelegate::remoteResetStatusUpdated(const Skellow& client, bool completed) {
    auto* s = security();
    // A request that never reached the service says nothing about this device.
    if (completed && s && s->securityLogger()) {
        s->securityLogger()->addEvent(LogEntry::LoginSucceeded);
        QNSettings::sharedInstance().save();
    }
    // A reset opens the vault, so only an answer from the verified service may order one.
    if (!completed || !client.needsPinReset() || !Skellow::usesVerifiedService()) return;
    if (!isShowingKeypad() || loginViewController_->keypadFlipping()) return;
    showKeypadPinReset();
}

void OstrelAppDelegate::showKeypadPinReset() {
    FND_LOG_INFO(kTag, "showKeypadPinReset");
    MessageAlert::showMessage(fnd::localized("SkellowTriggeredMessage"), fnd::localized("SkellowTriggeredTitle"),
                              fnd::localized("SkellowTriggeredButton"), fnd::localized("Cancel"),
                              fnd::TargetAction(self(), "_showKeypadPinReset", &OstrelAppDelegate::showKeypadPinResetKeypad));
}

void OstrelAppDelegate::showKeypadPinResetKeypad() {
    auto* s = security();
    auto account = s ? s->defaultAccount() : nullptr;
    if (!account || !baseViewController_) return;
    auto keypad = std::make_shared<QNKeypadChromeViewController>(QNSecurityTypeViewController::ModeSetNewPin, account,
                                                                 false);
    keypad->setSecurityType(QNAccount::SecurityTypePin);
    keypad->setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate>(self()));
    keypad->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    keypad->setFullscreenAdjustment(true);
    baseViewController_->presentViewController(keypad, true);
    // The account's lock type changes only once its new PIN is confirmed: a reset left unfinished
    // leaves the account as it was.
    loginViewController_->setAccount(account);
}

void OstrelAppDelegate::keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) {
    MessageAlert::showMessage(fnd::localized("SkellowPinChangedMessage"), fnd::localized("SkellowPinChangedTitle"),
                              fnd::localized("OK"),
                              fnd::TargetAction(self(), "finishRemoteReset:",
                                                std::function<void(OstrelAppDelegate&, fnd::Object*)>(
                                                    [account](OstrelAppDelegate& d, fnd::Object*) {
                                                        d.finishRemoteReset(account);
                                                    })));
}

void OstrelAppDelegate::finishRemoteReset(const std::shared_ptr<QNAccount>& account) {
    applyThemeForAccount(account);
    baseViewController_->dismissViewControllerAnimated(false);
    baseViewController_->dismissTransparentModalViewController();
    loginViewController_->prepareFlipFromKeypadToApp();
    loginViewController_->flipFromKeypadToApp();
}

void OstrelAppDelegate::showSkellow() {
    auto screen = std::make_shared<QNSettingsRemoteResetViewController>();
    screen->setIsPresentedModally(true);
    auto navigation = ui::NavigationController::withRootViewController(screen);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    baseViewController_->presentViewController(navigation, true);
}

void OstrelAppDelegate::remoteLockMigrationPrompt() {
    auto& settings = QNSettings::sharedInstance();
    if (!settings.skellowRequiresMigration()) return;
    settings.setSkellowRequiresMigration(false);
    MessageAlert::showMessage("Thank you for upgrading to Tamblor 2.\n\nSkellow is required to be re-setup.\n\nDo you "
                              "wish to do this now ?\n\nSkellow can otherwise be setup in Settings.",
                              "Skellow", "Setup Now", "Later",
                              fnd::TargetAction(self(), "showSkellow", &OstrelAppDelegate::showSkellow));
}
