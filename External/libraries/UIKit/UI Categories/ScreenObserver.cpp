#include "ScreenObserver.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(ScreenObserver, "ScreenObserver", fnd::Object, c) {
    c.factory();
    c.method("tvOutStateChanged", &ScreenObserver::tvOutStateChanged);
    c.method("performNotifications", &ScreenObserver::performNotifications);
}

ScreenObserver::~ScreenObserver() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void ScreenObserver::tvOutStateChanged() {
    // The main loop's, not the caller's: a worker thread's loop may never run.
    fnd::RunLoop& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, "performNotifications");
    std::weak_ptr<ScreenObserver> weak = weakSelf<ScreenObserver>();
    loop.performAfterDelay(1.0, this, "performNotifications", fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->performNotifications();
    });
}

void ScreenObserver::performNotifications() {
    auto count = ui::Screen::screens().size();
    auto& center = fnd::NotificationCenter::defaultCenter();
    if (count == 1) center.post(ui::ScreenDidDisconnectNotification, nullptr);
    if (count == 2) center.post(ui::ScreenDidConnectNotification, nullptr);
}
