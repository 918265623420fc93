#pragma once
// What the sending end of a transfer tells its owner. Only the connection is required; the rest
// have empty defaults.

#include "Platform/Services/PeerSessionDelegate.h"

#include <memory>
#include <string>

class BluetoothFile;

class BluetoothFileClientDelegate {
public:
    virtual ~BluetoothFileClientDelegate() = default;
    // The chosen device accepted: time to post the files.
    virtual void bluetoothClientConnected(const std::string& peerID, const std::string& displayName) = 0;
    virtual void bluetoothClientConnectionStateChanged(int state) { (void)state; }
    // The user closed the picker.
    virtual void bluetoothClientCancelledConnect() {}
    virtual void bluetoothClientDidFail(const svc::PeerSessionError& error) { (void)error; }
    virtual void bluetoothClientErrorSendingData(const svc::PeerSessionError& error) { (void)error; }
    // A packet of the file went out (its dataProcessed already counts it).
    virtual void bluetoothClientSentData(const fnd::Data& data, const std::shared_ptr<BluetoothFile>& file) {
        (void)data, (void)file;
    }
    virtual void bluetoothClientSentFile(const std::shared_ptr<BluetoothFile>& file) { (void)file; }
    virtual void bluetoothClientCancelledFile(const std::shared_ptr<BluetoothFile>& file) { (void)file; }
};
