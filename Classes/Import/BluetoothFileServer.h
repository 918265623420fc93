#pragma once
// The receiving end of a transfer between two devices. While started it is available to nearby
// senders (BluetoothFileClient); it asks its delegate whether to accept each, keeps the list a
// sender announces, asks for files one at a time and writes each into a temporary file that it
// hands to its delegate when whole.
//
// What a peer sends is checked before it is used: commands decode only as BluetoothFile allows;
// a file's bytes may not run past the size it was announced with (the file is cancelled); a
// 3-byte end or cancel marker counts as data only where it completes the file exactly; a request
// for a file the list does not hold is answered "dataCancel". The temporary file of a file that
// does not complete is deleted.
//
// Main thread only (the peer session's callbacks arrive there).

#include "Classes/Import/BluetoothFileServerDelegate.h"
#include "Platform/Foundation/ArchiveValue.h"
#include "Platform/Services/PeerSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BluetoothFile;

class BluetoothFileServer : public svc::PeerSessionDelegate,
                            public svc::PeerSessionDataReceiver,
                            public std::enable_shared_from_this<BluetoothFileServer> {
public:
    enum ControlState : std::int32_t { Idle = 0, Receiving = 1 };

    BluetoothFileServer() = default;
    ~BluetoothFileServer() override;

    // Makes the session and makes it available; the delegate hears state 0.
    void startServer();
    void stopServer();
    void disconnect();
    void acceptConnection(const std::string& peerID);
    void denyConnection(const std::string& peerID);
    // Asks the sender for that file.
    void getClientFile(const std::shared_ptr<BluetoothFile>& file);
    // While a file arrives: tells the sender to stop and cancels it here.
    void cancelTransfer();
    bool sendCommand(const std::string& name, const fnd::ArchiveValue& object = {});

    std::shared_ptr<BluetoothFileServerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BluetoothFileServerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::int32_t connectionState() const { return connectionState_; }
    std::int32_t controlState() const { return controlState_; }
    void setControlState(std::int32_t state) { controlState_ = state; }
    const std::shared_ptr<svc::PeerSession>& session() const { return session_; }
    const std::vector<std::shared_ptr<BluetoothFile>>& fileList() const { return fileList_; }
    const std::shared_ptr<BluetoothFile>& receivingFile() const { return receivingFile_; }

    void sessionDidReceiveConnectionRequestFromPeer(svc::PeerSession& session, const std::string& peerID) override;
    void sessionPeerDidChangeState(svc::PeerSession& session, const std::string& peerID,
                                   svc::PeerConnectionState state) override;
    void sessionConnectionWithPeerFailed(svc::PeerSession& session, const std::string& peerID,
                                         const svc::PeerSessionError& error) override;
    void receiveData(const fnd::Data& data, const std::string& peerID, svc::PeerSession& session) override;

private:
    void receiveCommand(const fnd::Data& data);
    void receivePacket(const fnd::Data& data);
    void finishFile();
    // Ends the file under way without keeping it; `answer` tells the sender.
    void cancelFile(bool answer, bool tellDelegate);

    std::shared_ptr<svc::PeerSession> session_;
    std::string connectedPeer_;
    std::vector<std::shared_ptr<BluetoothFile>> fileList_;
    std::shared_ptr<BluetoothFile> receivingFile_;
    std::weak_ptr<BluetoothFileServerDelegate> delegate_;
    std::int32_t connectionState_ = 0;
    std::int32_t controlState_ = Idle;
};
