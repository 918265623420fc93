#pragma once
// What the application tells its delegate about its life. Every operation is optional: the
// defaults do nothing (launching succeeds, URLs are not handled).

#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Application;
class LocalNotification;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool applicationDidFinishLaunchingWithOptions(Application& app, const fnd::Dictionary& options) {
        (void)app;
        (void)options;
        return true;
    }
    virtual void applicationDidBecomeActive(Application& app) { (void)app; }
    virtual void applicationWillResignActive(Application& app) { (void)app; }
    virtual void applicationDidEnterBackground(Application& app) { (void)app; }
    virtual void applicationWillEnterForeground(Application& app) { (void)app; }
    virtual void applicationWillTerminate(Application& app) { (void)app; }
    virtual void applicationDidReceiveMemoryWarning(Application& app) { (void)app; }
    virtual void
    applicationDidReceiveLocalNotification(Application& app,
                                           const std::shared_ptr<LocalNotification>& notification) {
        (void)app;
        (void)notification;
    }
    virtual bool applicationOpenURL(Application& app, const fnd::URL& url,
                                    const std::string& sourceApplication) {
        (void)app;
        (void)url;
        (void)sourceApplication;
        return false;
    }
    // The orientations a window may take (a mask of InterfaceOrientationMask bits); none leaves
    // the decision to the window's root controller.
    virtual std::optional<unsigned> supportedInterfaceOrientationsForWindow(Application& app, Window& window) {
        (void)app;
        (void)window;
        return std::nullopt;
    }
    // Push notifications: the device token once registration succeeded, the reason it failed, and
    // each notification's payload.
    virtual void applicationDidRegisterForRemoteNotifications(Application& app, const fnd::Data& deviceToken) {
        (void)app;
        (void)deviceToken;
    }
    virtual void applicationDidFailToRegisterForRemoteNotifications(Application& app, const std::string& error) {
        (void)app;
        (void)error;
    }
    virtual void applicationDidReceiveRemoteNotification(Application& app, const fnd::Dictionary& userInfo) {
        (void)app;
        (void)userInfo;
    }
    // The delegate's main window, when it keeps one.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

} // namespace ui
