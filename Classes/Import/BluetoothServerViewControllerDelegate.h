#pragma once
// What the Bluetooth receiver tells its owner: it asks before taking each offered file, hands
// over each file received (still at its temporary path) and reports the peer coming and going.

#include <string>

// A file the receiver took: where it lies now (tempPath), the sender's path of it (its extension
// says what it is) and the title the sender gave it. All three come from the peer.
struct BluetoothReceivedFile {
    std::string path;
    std::string title;
    std::string tempPath;
};

class BluetoothServerViewControllerDelegate {
public:
    virtual ~BluetoothServerViewControllerDelegate() = default;
    virtual bool bluetoothShouldReceiveFile(const BluetoothReceivedFile& file) = 0;
    virtual void bluetoothReceivedFile(const BluetoothReceivedFile& file) = 0;
    virtual void bluetoothConnected() {}
    virtual void bluetoothDisconnected() {}
};
