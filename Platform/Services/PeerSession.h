#pragma once
// A session between nearby devices, standing in for the phone's short-range peer sessions. Linux
// has no such radio link here, so a "nearby" device is another session of the same identifier on
// this machine (another instance of the program, or another session in the same process):
//
// - Availability: an available session in server or peer mode listens on a TCP port of 127.0.0.1
//   and publishes itself in the loopback service registry (fnd::NetService, type
//   "_<identifier>._tcp", its peer identifier and display name in the record). An available
//   session in client or peer mode watches the registry and reports peers Available (0) as they
//   appear and Unavailable (1) as they go.
// - Connecting: connectToPeer opens a TCP connection to the peer's port and introduces itself
//   (Connecting, 4); the other side's delegate hears a connection request and answers with
//   accept (both sides Connected, 2) or deny (the asker's delegate hears connectionWithPeerFailed
//   with Declined). A connection that ends reports Disconnected (3) on both sides.
// - Data: each sendData is one frame on the connection (length, kind, bytes), delivered whole and
//   in order to the peer's data receiver. A packet above kMaxDataLength is refused with DataTooBig;
//   a peer that announces a bigger frame is cut off. A connection holds at most kMaxQueuedBytes
//   unsent, and stops reading while kMaxQueuedBytes received wait for the run loop, so neither a
//   slow owner nor a flooding peer grows memory without bound.
//
// One I/O thread per session does the socket work; every delegate and receiver call runs on the
// run loop of the thread that made the session. The API is for that thread only.

#include "Platform/Services/PeerSessionDelegate.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
class RunLoop;
class Timer;
}

namespace svc {

enum class PeerSessionMode : int { Server = 0, Client = 1, Peer = 2 };
enum class PeerSendDataMode : int { Reliable = 0, Unreliable = 1 };

class PeerSession : public std::enable_shared_from_this<PeerSession> {
public:
    static constexpr std::size_t kMaxDataLength = 1024 * 1024;
    static constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;

    // No display name takes the device's name.
    static std::shared_ptr<PeerSession> make(std::string sessionID, std::optional<std::string> displayName,
                                             PeerSessionMode mode);
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    const std::string& sessionID() const { return sessionID_; }
    const std::string& displayName() const { return displayName_; }
    // This session's own identifier, as its peers know it: decimal digits, unique per session.
    const std::string& peerID() const { return peerID_; }
    PeerSessionMode sessionMode() const { return mode_; }

    std::shared_ptr<PeerSessionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PeerSessionDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDataReceiveHandler(std::weak_ptr<PeerSessionDataReceiver> receiver) { receiver_ = std::move(receiver); }

    bool isAvailable() const { return available_; }
    // Advertising and discovery on or off; connections already made stay. A session that cannot
    // listen stays unavailable and its delegate hears sessionDidFailWithError (CannotEnable).
    void setAvailable(bool available);

    // Asks an Available peer for a connection; the answer comes through the delegate. A peer that
    // does not answer within `timeout` seconds (on fnd::Clock) fails with TimedOut.
    void connectToPeer(const std::string& peerID, double timeout);
    void cancelConnectToPeer(const std::string& peerID);
    // Answers a connection request. False (with the error) when that peer no longer asks.
    bool acceptConnectionFromPeer(const std::string& peerID, PeerSessionError* error = nullptr);
    void denyConnectionFromPeer(const std::string& peerID);

    // Queues the packet for the connected peers named. False (with the error) when a peer is not
    // connected, the packet is too big or a connection's queue is full; nothing is sent then.
    bool sendData(const fnd::Data& data, const std::vector<std::string>& peers, PeerSendDataMode mode,
                  PeerSessionError* error = nullptr);
    bool sendDataToAllPeers(const fnd::Data& data, PeerSendDataMode mode, PeerSessionError* error = nullptr);

    // Ends connections: the peers hear Disconnected, and so does this side's delegate.
    void disconnectFromAllPeers();
    void disconnectPeerFromAllPeers(const std::string& peerID);

    // The name a peer advertises or introduced itself with; empty for an unknown peer.
    std::string displayNameForPeer(const std::string& peerID) const;
    std::vector<std::string> peersWithConnectionState(PeerConnectionState state) const;

    struct Core;
    struct Event;
    PeerSession(std::string sessionID, std::string displayName, PeerSessionMode mode);

private:
    struct Peer {
        std::string displayName;
        PeerConnectionState state = PeerConnectionState::Unavailable;
        int advertisedPort = -1; // while the registry lists it
        int link = -1;           // the connection to it, when there is one
        bool asking = false;     // it asked us and waits for the answer
        std::shared_ptr<fnd::Timer> timeout;
    };
    class Browser;

    void handle(const Event& event);
    void changeState(const std::string& peerID, PeerConnectionState state);
    void dropLink(int link, bool sayGoodbye);
    void failConnect(const std::string& peerID, PeerSessionErrorCode code, const std::string& text);
    void advertised(const std::string& peerID, const std::string& name, int port);
    void withdrawn(const std::string& peerID);
    bool listen();
    void stopListening();
    void startBrowsing();
    void stopBrowsing();
    std::string peerOfLink(int link) const;

    std::string sessionID_;
    std::string displayName_;
    std::string peerID_;
    PeerSessionMode mode_;
    std::weak_ptr<PeerSessionDelegate> delegate_;
    std::weak_ptr<PeerSessionDataReceiver> receiver_;
    bool available_ = false;
    fnd::RunLoop* loop_ = nullptr;
    std::shared_ptr<Core> core_;
    std::shared_ptr<Browser> browser_;
    std::map<std::string, Peer> peers_;
};

} // namespace svc
