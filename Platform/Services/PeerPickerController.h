#pragma once
// The platform's peer picker, standing in for the phone's nearby-device chooser: a panel over the
// screen that lists the peers its session finds (see PeerSession: other sessions of the same
// identifier on this machine), connects to the one the user taps, and tells its delegate when
// that peer accepted or when the user cancelled. A declined or failed connection says so in the
// panel and keeps it up for another choice.
//
// While shown the picker keeps itself alive and is its session's delegate; it hands the session
// over (delegate unset) when a peer connects. Main thread only.

#include "Platform/Services/PeerPickerControllerDelegate.h"
#include "Platform/Services/PeerSessionDelegate.h"
#include "Platform/UIKit/AlertView.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace svc {

class PeerPickerController : public PeerSessionDelegate,
                             public ui::AlertViewDelegate,
                             public std::enable_shared_from_this<PeerPickerController> {
public:
    // How long a chosen peer has to answer.
    static constexpr double kConnectTimeout = 60;

    PeerPickerController() = default;
    ~PeerPickerController() override;

    std::shared_ptr<PeerPickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PeerPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    unsigned connectionTypesMask() const { return connectionTypesMask_; }
    void setConnectionTypesMask(unsigned mask) { connectionTypesMask_ = mask; }

    // Asks the delegate for a session, makes it available and shows the panel.
    void show();
    // Takes the panel away without telling the delegate.
    void dismiss();
    bool isVisible() const { return visible_; }

    // The peers listed, in the order they were found: identifier and display name.
    const std::vector<std::pair<std::string, std::string>>& peers() const { return peers_; }
    // The line under the title: searching, waiting for a peer, a refusal.
    const std::string& statusText() const { return status_; }
    // What a tap on a peer's row does.
    void choosePeer(const std::string& peerID);
    // What a tap on Cancel does: the delegate hears peerPickerControllerDidCancel.
    void cancel();
    // The panel, while shown.
    std::shared_ptr<ui::AlertView> panel() const { return panel_; }

    void sessionPeerDidChangeState(PeerSession& session, const std::string& peerID, PeerConnectionState state) override;
    void sessionConnectionWithPeerFailed(PeerSession& session, const std::string& peerID,
                                         const PeerSessionError& error) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    void refresh();
    void close();

    std::weak_ptr<PeerPickerControllerDelegate> delegate_;
    unsigned connectionTypesMask_ = PeerPickerConnectionTypeNearby;
    std::shared_ptr<PeerSession> session_;
    std::vector<std::pair<std::string, std::string>> peers_;
    std::string status_;
    std::string connecting_;
    std::shared_ptr<ui::AlertView> panel_;
    std::shared_ptr<PeerPickerController> self_;
    bool visible_ = false;
};

} // namespace svc
