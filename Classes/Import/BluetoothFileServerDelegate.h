#pragma once
// What the receiving end of a transfer tells its owner. The connection request and the state
// changes are required; the rest have empty defaults.

#include "Platform/Services/PeerSessionDelegate.h"

#include <memory>
#include <string>
#include <vector>

class BluetoothFile;

class BluetoothFileServerDelegate {
public:
    virtual ~BluetoothFileServerDelegate() = default;
    // A device asks to send; answer with acceptConnection or denyConnection.
    virtual void bluetoothServerAcceptConnection(const std::string& peerID, const std::string& displayName) = 0;
    virtual void bluetoothServerConnectionStateChanged(int state) = 0;
    virtual void bluetoothServerConnectionFailed(const svc::PeerSessionError& error) { (void)error; }
    virtual void bluetoothServerReceivedFileList(const std::vector<std::shared_ptr<BluetoothFile>>& files) {
        (void)files;
    }
    virtual void bluetoothServerReceivedFileData(const fnd::Data& data, const std::shared_ptr<BluetoothFile>& file) {
        (void)data, (void)file;
    }
    // The file is whole; its bytes are at its tempPath, which is the delegate's now.
    virtual void bluetoothServerReceivedFile(const std::shared_ptr<BluetoothFile>& file) { (void)file; }
    // The file was cancelled (by either side, or because it broke the rules); its temporary file
    // is already gone.
    virtual void bluetoothServerCancelledFile(const std::shared_ptr<BluetoothFile>& file) { (void)file; }
};
