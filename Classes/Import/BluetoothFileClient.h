#pragma once
// The sending end of a transfer between two devices. It shows the platform's peer picker, and
// once a device accepted it announces its files ("fileList") and sends each file the receiver
// asks for ("getFile") in chunks of at most kChunkSize bytes, one chunk per "dataContinue", ending
// with the 3 bytes "EOF"; "STP" cancels a file under way. The receiver is BluetoothFileServer.
//
// Main thread only (the peer session's callbacks arrive there).

#include "Classes/Import/BluetoothFileClientDelegate.h"
#include "Platform/Foundation/ArchiveValue.h"
#include "Platform/Services/PeerPickerControllerDelegate.h"
#include "Platform/Services/PeerSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BluetoothFile;

class BluetoothFileClient : public svc::PeerPickerControllerDelegate,
                            public svc::PeerSessionDelegate,
                            public svc::PeerSessionDataReceiver,
                            public std::enable_shared_from_this<BluetoothFileClient> {
public:
    static constexpr const char* kSessionID = "m7bluetooth";
    static constexpr std::size_t kChunkSize = 32768;
    enum ControlState : std::int32_t { Idle = 0, Sending = 1, Cancelling = 2 };

    // With its picker (nearby devices only) made.
    static std::shared_ptr<BluetoothFileClient> make();
    BluetoothFileClient() = default;
    ~BluetoothFileClient() override;

    // Shows the picker; connectionState goes back to 0.
    void searchForClients();
    // Keeps the files and announces them.
    void postFiles(std::vector<std::shared_ptr<BluetoothFile>> files);
    // While a file goes out: asks the receiver to stop it ("STP"), again on each call.
    void cancelTransfer();
    // Ends the connection; the session stays available.
    void disconnect();
    // Ends the connection and lets go of the session.
    void finish();
    bool sendCommand(const std::string& name, const fnd::ArchiveValue& object = {});
    // A raw packet; send errors are ignored.
    void sendData(const fnd::Data& data);

    std::shared_ptr<BluetoothFileClientDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BluetoothFileClientDelegate> delegate) { delegate_ = std::move(delegate); }
    std::int32_t controlState() const { return controlState_; }
    void setControlState(std::int32_t state) { controlState_ = state; }
    std::int32_t connectionState() const { return connectionState_; }
    const std::shared_ptr<svc::PeerPickerController>& picker() const { return gkpicker_; }
    const std::shared_ptr<svc::PeerSession>& session() const { return session_; }
    const std::shared_ptr<BluetoothFile>& sendingFile() const { return sendingFile_; }

    // The picker's and the session's callbacks.
    std::shared_ptr<svc::PeerSession> peerPickerControllerSessionForConnectionType(svc::PeerPickerController& picker,
                                                                                   unsigned type) override;
    void peerPickerControllerDidConnectPeer(svc::PeerPickerController& picker, const std::string& peerID,
                                            std::shared_ptr<svc::PeerSession> session) override;
    void peerPickerControllerDidCancel(svc::PeerPickerController& picker) override;
    void sessionPeerDidChangeState(svc::PeerSession& session, const std::string& peerID,
                                   svc::PeerConnectionState state) override;
    void sessionDidFailWithError(svc::PeerSession& session, const svc::PeerSessionError& error) override;
    void receiveData(const fnd::Data& data, const std::string& peerID, svc::PeerSession& session) override;

private:
    void sendNextChunk();
    void endFile();

    std::shared_ptr<svc::PeerPickerController> gkpicker_;
    std::shared_ptr<svc::PeerSession> session_;
    std::string connectedPeer_;
    std::vector<std::shared_ptr<BluetoothFile>> fileList_;
    std::shared_ptr<BluetoothFile> sendingFile_;
    std::weak_ptr<BluetoothFileClientDelegate> delegate_;
    std::int32_t connectionState_ = 0;
    std::int32_t controlState_ = Idle;
};
