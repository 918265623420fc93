#pragma once
// What the sending screen tells whoever opened it. Every message is optional.

#include <memory>
#include <string>

class BluetoothFile;

class BluetoothClientViewControllerDelegate {
public:
    virtual ~BluetoothClientViewControllerDelegate() = default;
    // The screen is done and should be closed.
    virtual void bluetoothClientFinished() {}
    virtual void bluetoothClientSelectedPeer(const std::string& peerID, const std::string& displayName) {
        (void)peerID, (void)displayName;
    }
    virtual void bluetoothClientConnected() {}
    virtual void bluetoothClientDisconnected() {}
    // Declared for openers that want it; the screen does not send it.
    virtual void bluetoothClientSentFile(const std::shared_ptr<BluetoothFile>& file) { (void)file; }
};
