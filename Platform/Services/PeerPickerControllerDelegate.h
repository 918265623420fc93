#pragma once
// What the peer picker asks of and tells whoever showed it: the session to search with, the peer
// that connected (the picker's work is then done) and a cancel by the user.

#include <memory>
#include <string>

namespace svc {

class PeerPickerController;
class PeerSession;

// The kinds of connection a picker may offer, as the platform numbers them.
enum PeerPickerConnectionType : unsigned { PeerPickerConnectionTypeOnline = 1u << 0, PeerPickerConnectionTypeNearby = 1u << 1 };

class PeerPickerControllerDelegate {
public:
    virtual ~PeerPickerControllerDelegate() = default;
    // The session to search and connect with; null lets the picker make one in peer mode.
    virtual std::shared_ptr<PeerSession> peerPickerControllerSessionForConnectionType(PeerPickerController& picker,
                                                                                      unsigned type) {
        (void)picker, (void)type;
        return nullptr;
    }
    // The chosen peer accepted. The session is the caller's now; the picker should be dismissed.
    virtual void peerPickerControllerDidConnectPeer(PeerPickerController& picker, const std::string& peerID,
                                                    std::shared_ptr<PeerSession> session) {
        (void)picker, (void)peerID, (void)session;
    }
    // The user closed the picker without a connection.
    virtual void peerPickerControllerDidCancel(PeerPickerController& picker) { (void)picker; }
};

} // namespace svc
