#pragma once
// The Bluetooth receiver: a screen that shows while a nearby device sends files, and the server
// that waits for such devices. For now it carries the server's switch and the hand-over to its
// delegate; the transfer itself (TCP on 127.0.0.1 between two running instances) comes with the
// import screens.
//
// Main thread only.

#include "Classes/Import/BluetoothServerViewControllerDelegate.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class BluetoothServerViewController : public ui::ViewController {
    FND_OBJECT()
public:
    BluetoothServerViewController();
    ~BluetoothServerViewController() override;

    std::shared_ptr<BluetoothServerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BluetoothServerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void startServer() { serverRunning_ = true; }
    void stopServer() { serverRunning_ = false; }
    bool isServerRunning() const { return serverRunning_; }

    // A file has arrived at its temporary path: the delegate is asked first; a file it refuses,
    // or any file while the server is stopped, is deleted.
    void receivedFile(const BluetoothReceivedFile& file);

    void loadView() override;

private:
    std::weak_ptr<BluetoothServerViewControllerDelegate> delegate_;
    bool serverRunning_ = false;
};
