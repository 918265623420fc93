#pragma once
// The application's delegate: the one object that owns the frame (the window, the base container,
// the lock screen, the root of the main interface) and the services that start with the process.
// Screens reach it as the AppFrame (the modal presentations over the application, logging out, the
// Bluetooth receiver, the settings), never by this name; the media queue is MediaFile's.
//
// At launch it chooses between the first-run wizard (no account yet), the lock screen and an
// automatic login; it builds the unlocked account's interface, keeps it (with its navigation
// stack) behind the lock screen while the same account comes back, and rebuilds it for another
// account or a new theme. Each activation polls the remote lock service for a PIN reset ordered
// from the web, which is offered only while the lock screen shows.
//
// It also takes what reaches the application from outside: opened URLs and files, push
// notifications, files received over Bluetooth, a second screen.
//
// Main thread only, except the remote lock poll's request, which runs on a thread of its own and
// hands its answer back to the main thread.

#include "Classes/Frame/QNUIStatePreserver.h"
#include "Classes/Import/BluetoothServerViewControllerDelegate.h"
#include "Classes/Keypads/Login/LoginViewControllerDelegate.h"
#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/LayeredNavigationControllerDelegate.h"
#include "Classes/Settings/Setup/SetupManagerDelegate.h"
#include "External/libraries/HXUI/WebModalViewController.h"
#include "Platform/UIKit/ApplicationDelegate.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace fnd {
class DispatchQueue;
}
namespace ui {
class Window;
}

class BluetoothServerViewController;
class LoginViewController;
class QNAccount;
class QNBaseViewController;
class SetupManager;
class Skellow;
class SystemTray;
class TVRootViewController;
class TVWindow;
class UpgradeMigrator;
class URLImportManager;

class OstrelAppDelegate : public ui::ApplicationDelegate,
                          public AppFrame,
                          public LoginViewControllerDelegate,
                          public SecurityTypeViewControllerDelegate,
                          public BluetoothServerViewControllerDelegate,
                          public SetupManagerDelegate,
                          public WebModalViewControllerDelegate,
                          public LayeredNavigationControllerDelegate,
                          public std::enable_shared_from_this<OstrelAppDelegate> {
public:
    static constexpr const char* kMediaQueueLabel = "com.brellix.tamblor.imageQueue";
    static constexpr const char* kBluetoothFolderName = "Bluetooth Transfers";
    static constexpr const char* kAutoLoginAlert =
        "Admin account has automatically been logged into as the current account preferences would cause a "
        "lockout from the admin account.\n\nPlease review your account settings.";
    static constexpr double kShowMainAppDelay = 0.1;
    static constexpr double kAutoLoginFinishedDelay = 1.0;
    static constexpr double kRemoteResetInterval = 2.0;
    static constexpr double kStartConnectionDelay = 1.0;
    static constexpr double kThemeAnimationDelay = 0.5;
    static constexpr double kThemeAnimationDuration = 1.0;
    static constexpr int kDefaultStreamingPort = 8683;

    OstrelAppDelegate();
    ~OstrelAppDelegate() override;

    // The delegate of the running application, when it is one of these.
    static std::shared_ptr<OstrelAppDelegate> shared();

    // --- Services other code calls ------------------------------------------------------------------

    // The media queue (MediaFile::mediaQueue).
    static const std::shared_ptr<fnd::DispatchQueue>& dispatchQueue();
    std::shared_ptr<ui::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<QNBaseViewController>& baseViewController() const { return baseViewController_; }
    const std::shared_ptr<QNBaseViewController>& currentBaseViewController() const { return baseViewController_; }
    ui::View::Ptr currentBaseView() const;
    // The root of the main interface; null while none is built.
    const ui::ViewController::Ptr& currentApplicationController() const override {
        return rootViewController_;
    }
    const std::shared_ptr<LoginViewController>& loginViewController() const { return loginViewController_; }
    // Presents over the top-most controller presented from the main interface's root, animated.
    void showModal(const ui::ViewController::Ptr& controller) override;
    void hideModal() override;
    bool isModalShowing() const;
    // The last controller of the chain presented from this one (a plain navigation controller
    // counts as its top controller).
    static ui::ViewController::Ptr topViewController(const ui::ViewController::Ptr& controller);
    void hideBackground();
    void showBackground();
    void startBluetooth() override;
    void stopBluetooth() override;
    void showSettings() override;
    bool pellomarNeedsAuth() const { return pellomarNeedsAuth_; }
    const std::shared_ptr<BluetoothServerViewController>& bluetoothServerController() const {
        return bluetoothServerController_;
    }
    const std::shared_ptr<ui::ImageView>& lastRootImageView() const { return lastRootImageView_; }

    // --- Start-up -------------------------------------------------------------------------------------

    // No account at all.
    static bool isPreSetup();
    // No account, or the first account's lock was never set.
    static bool isSettingUp();
    // The set-up's own account is the only one and was left without its PIN (the first run
    // ended at the keypad): no code would open it, so the set-up runs again.
    static bool isFirstAccountUnset();
    bool applicationDidFinishLaunchingWithOptions(ui::Application& app, const fnd::Dictionary& options) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    void applicationWillTerminate(ui::Application& app) override;
    void applicationDidReceiveMemoryWarning(ui::Application& app) override;
    std::optional<unsigned> supportedInterfaceOrientationsForWindow(ui::Application& app, ui::Window& window) override;
    // The window's root, the open-in manager and the observers of account and theme changes.
    virtual void setupApplication();
    // The audio category follows the current account's mute-switch choice.
    void checkMuteSwitchState();
    // Empties the root folders' caches of the current account.
    void didReceiveMemoryWarning();

    // --- Lock and unlock ------------------------------------------------------------------------------

    // Builds (or, for the account that left it, keeps) the current account's main interface.
    void showMainApp();
    void setupLayeredRootViewController();
    // The iPad frame (iPadOstrelAppDelegate); here the layered frame at the iPad's size.
    virtual void setupSplitRootViewController();
    void initStreamingMode();
    void delayedStartConnection();
    void interfaceEngineUpdatedStatus(std::int32_t status);
    // The automatic lock's request.
    void accountShouldLock(bool animated);
    void accountResignedActive();
    void logout() override;
    void hideApplicationView();
    bool isShowingKeypad() const;
    // The first-run wizard without an account, else the lock screen; nothing while either shows.
    void showKeypad(bool flip);
    void showKeypadAnimated(bool animated);
    void accountLoginFinished();
    void sendAutoLoggedInNotification() { accountLoginFinished(); }
    // Loads the account's interface theme (none: the default one), falling back to the default
    // theme, which is then written into the account.
    void applyThemeForAccount(const std::shared_ptr<QNAccount>& account);
    void didBecomeInactive();
    void didBecomeActive();
    void applicationWillResignActive(ui::Application& app) override;
    void applicationDidBecomeActive(ui::Application& app) override;
    void iCloudToggled();
    void updatedAccountStreaming();
    void updatedMorwenthSetting();
    void signOutDueToAccountCloudChange() { logout(); }

    // SetupManagerDelegate
    void setupDidFinish() override;
    void cloudRestoreDidFinish() override;
    // LoginViewControllerDelegate
    void loginViewControllerWillFlipToApp() override { showMainApp(); }
    void loginViewControllerDidFlipToApp() override { accountLoginFinished(); }
    void loginViewControllerDidSetAccount(const std::shared_ptr<QNAccount>& account) override {
        applyThemeForAccount(account);
    }

    // --- Entry points ---------------------------------------------------------------------------------

    bool applicationOpenURL(ui::Application& app, const fnd::URL& url, const std::string& sourceApplication) override;
    // "connect" URLs: tamblor://connect/host[:port]. True when the host is "connect".
    bool handleOpenURL(const fnd::URL& url);
    // "host" or "host:port"; ports outside 1-65535 read as the default, an empty host is ignored.
    void handleConnectCommand(const std::string& text);
    void applicationDidRegisterForRemoteNotifications(ui::Application& app, const fnd::Data& deviceToken) override;
    void applicationDidReceiveRemoteNotification(ui::Application& app, const fnd::Dictionary& userInfo) override;
    // Bluetooth receiver.
    bool bluetoothShouldReceiveFile(const BluetoothReceivedFile& file) override;
    void bluetoothReceivedFile(const BluetoothReceivedFile& file) override;
    void bluetoothConnected() override;
    void bluetoothDisconnected() override;
    // The second screen.
    void screenConnectedNotification();
    void screenDisconnectedNotification();
    const std::shared_ptr<TVWindow>& externalWindow() const { return externalWindow_; }
    const std::shared_ptr<TVRootViewController>& tvViewController() const { return tvViewController_; }
    // Theme changes made elsewhere (the settings) rebuild the interface behind a flip.
    void uiThemeWillChange();
    void uiThemeDidChange();
    void animateUIThemeChange();
    // Help pages and the streaming diagnostics.
    void showWebModalWithURL(const std::string& url);
    void webModalDone(WebModalViewController& controller) override;
    void showConnectionHelp();
    void showApplicationHelp();
    void sendConnectionLogsWithEmail(const std::string& email, const std::string& description);
    void sendConnectionLogs();

    // --- Remote PIN reset -----------------------------------------------------------------------------

    // At most one status request every 2 s, and only with the remote lock enabled.
    void checkRemoteReset();
    // The answer, on the main thread: `completed` when the service answered.
    void remoteResetStatusUpdated(const Skellow& client, bool completed);
    void showKeypadPinReset();
    // The PIN keypad for the default account in set-new-PIN mode, over the lock screen.
    void showKeypadPinResetKeypad();
    void finishRemoteReset(const std::shared_ptr<QNAccount>& account);
    void showSkellow();
    // The reset keypad.
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>&) override {}
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override;
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}

    // For tests.
    const std::shared_ptr<SetupManager>& setupManager() const { return setupManager_; }
    const std::shared_ptr<SystemTray>& systemTray() const { return systemTray_; }
    const std::shared_ptr<URLImportManager>& openInManager() const { return openInManager_; }
    double lastRemoteResetCheck() const { return lastRemoteResetCheck_; }
    // Status requests sent whose answers have not been handled yet.
    int pollsInFlight() const { return pollsInFlight_; }
    bool ignoreThemeChange() const { return ignoreThemeChange_; }

protected:
    // The main interface's root: built by the frames.
    void setRootViewController(ui::ViewController::Ptr root) { rootViewController_ = std::move(root); }

private:
    std::shared_ptr<OstrelAppDelegate> self() { return shared_from_this(); }
    void observe(const char* name, void (OstrelAppDelegate::*handler)());
    void takeLockDecision();
    void startCrashReporting();
    void updateCrashReportAfterLogin();
    void initBluetooth();
    void tearDownMainInterface();
    void restoreUIState();
    void remoteLockMigrationPrompt();

    std::shared_ptr<LoginViewController> loginViewController_;
    std::shared_ptr<QNBaseViewController> baseViewController_;
    ui::ViewController::Ptr rootViewController_;
    std::shared_ptr<ui::Window> window_;
    bool pellomarNeedsAuth_ = false;
    std::shared_ptr<BluetoothServerViewController> bluetoothServerController_;
    bool ignoreThemeChange_ = false;
    std::shared_ptr<TVRootViewController> tvViewController_;
    std::shared_ptr<TVWindow> externalWindow_;
    std::shared_ptr<SystemTray> systemTray_;
    std::shared_ptr<SetupManager> setupManager_;
    std::shared_ptr<URLImportManager> openInManager_;
    double lastRemoteResetCheck_ = 0;
    std::shared_ptr<UpgradeMigrator> upgradeMigrator_;
    std::shared_ptr<ui::ImageView> lastRootImageView_;
    // Whether the second screen keeps the display awake: given back on detach only when taken.
    bool externalScreenHoldsIdleTimer_ = false;
    bool streamingObserved_ = false;
    int pollsInFlight_ = 0;
};
