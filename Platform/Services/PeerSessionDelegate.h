#pragma once
// What a peer session tells its owner: peers coming and going, connection requests, failures, and
// the data that arrives from connected peers. Everything is optional and arrives on the run loop
// of the thread that made the session.

#include "Platform/Foundation/Value.h"

#include <string>

namespace svc {

class PeerSession;

// The states a peer passes through, numbered as the platform numbers them.
enum class PeerConnectionState : int {
    Available = 0,    // seen advertising, not connected
    Unavailable = 1,  // stopped advertising
    Connected = 2,
    Disconnected = 3, // the connection ended (either side, or the peer went away)
    Connecting = 4,   // this side asked to connect and waits for the answer
};

// Error codes as the platform numbers them.
enum class PeerSessionErrorCode : int {
    InvalidParameter = 30500,
    PeerNotFound = 30501,
    Declined = 30502,
    TimedOut = 30503,
    Cancelled = 30504,
    ConnectionFailed = 30505,
    ConnectionClosed = 30506,
    DataTooBig = 30507,
    NotConnected = 30508,
    CannotEnable = 30509,
    InProgress = 30510,
    Transport = 30202,
};

struct PeerSessionError {
    PeerSessionErrorCode code = PeerSessionErrorCode::ConnectionFailed;
    std::string localizedDescription;
};

class PeerSessionDelegate {
public:
    virtual ~PeerSessionDelegate() = default;
    virtual void sessionPeerDidChangeState(PeerSession& session, const std::string& peerID, PeerConnectionState state) {
        (void)session, (void)peerID, (void)state;
    }
    // A peer asks to connect; answer with acceptConnectionFromPeer or denyConnectionFromPeer.
    virtual void sessionDidReceiveConnectionRequestFromPeer(PeerSession& session, const std::string& peerID) {
        (void)session, (void)peerID;
    }
    virtual void sessionConnectionWithPeerFailed(PeerSession& session, const std::string& peerID,
                                                 const PeerSessionError& error) {
        (void)session, (void)peerID, (void)error;
    }
    virtual void sessionDidFailWithError(PeerSession& session, const PeerSessionError& error) {
        (void)session, (void)error;
    }
};

// Where a session hands the packets connected peers send, whole and in the order sent.
class PeerSessionDataReceiver {
public:
    virtual ~PeerSessionDataReceiver() = default;
    virtual void receiveData(const fnd::Data& data, const std::string& peerID, PeerSession& session) = 0;
};

} // namespace svc
