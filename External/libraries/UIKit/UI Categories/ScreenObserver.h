#pragma once
// Turns changes of the external-screen state into the platform's screen notifications: a burst of
// changes ends in one notification, one second after the last change. With exactly one screen
// listed it is the disconnect notification, with exactly two the connect notification, and
// otherwise none; neither carries a screen.
//
// Nothing on this system reports such changes by itself; whoever learns of one calls
// tvOutStateChanged(). Main thread only.

#include "Platform/Foundation/ClassRegistry.h"

class ScreenObserver : public fnd::Object {
    FND_OBJECT()
public:
    ScreenObserver() = default;
    ~ScreenObserver() override;

    // Restarts the one-second wait for performNotifications.
    void tvOutStateChanged();
    void performNotifications();
};
