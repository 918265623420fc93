#include "Platform/Services/PeerPickerController.h"

#include "Platform/Services/PeerSession.h"

#include <algorithm>

namespace svc {

namespace {
// The identifier of sessions the picker makes itself when its delegate gives none.
constexpr const char* kDefaultSessionID = "tamblor";
constexpr const char* kSearching = "Searching for nearby devices…";
} // namespace

PeerPickerController::~PeerPickerController() {
    if (panel_) panel_->setDelegate(nullptr);
}

void PeerPickerController::show() {
    if (visible_) return;
    visible_ = true;
    self_ = shared_from_this();
    if (auto d = delegate()) session_ = d->peerPickerControllerSessionForConnectionType(*this, PeerPickerConnectionTypeNearby);
    if (!session_) session_ = PeerSession::make(kDefaultSessionID, std::nullopt, PeerSessionMode::Peer);
    session_->setDelegate(weak_from_this());
    peers_.clear();
    connecting_.clear();
    status_ = kSearching;
    session_->setAvailable(true);
    // Peers the session already knows are listed at once.
    for (const auto& id : session_->peersWithConnectionState(PeerConnectionState::Available))
        peers_.emplace_back(id, session_->displayNameForPeer(id));
    refresh();
}

void PeerPickerController::dismiss() {
    if (!visible_) return;
    visible_ = false;
    if (session_) {
        if (!connecting_.empty()) session_->cancelConnectToPeer(connecting_);
        if (session_->delegate().get() == this) session_->setDelegate({});
    }
    close();
    session_.reset();
    connecting_.clear();
    auto keep = std::move(self_);
}

void PeerPickerController::cancel() {
    if (!visible_) return;
    auto keep = shared_from_this();
    if (session_) session_->setAvailable(false);
    dismiss();
    if (auto d = delegate()) d->peerPickerControllerDidCancel(*this);
}

void PeerPickerController::choosePeer(const std::string& peerID) {
    if (!visible_ || !session_ || !connecting_.empty()) return;
    auto it = std::find_if(peers_.begin(), peers_.end(), [&](const auto& p) { return p.first == peerID; });
    if (it == peers_.end()) return;
    connecting_ = peerID;
    status_ = "Waiting for " + it->second + "…";
    session_->connectToPeer(peerID, kConnectTimeout);
    refresh();
}

void PeerPickerController::sessionPeerDidChangeState(PeerSession& session, const std::string& peerID,
                                                     PeerConnectionState state) {
    if (&session != session_.get()) return;
    auto it = std::find_if(peers_.begin(), peers_.end(), [&](const auto& p) { return p.first == peerID; });
    switch (state) {
    case PeerConnectionState::Available:
        if (it == peers_.end()) peers_.emplace_back(peerID, session.displayNameForPeer(peerID));
        refresh();
        return;
    case PeerConnectionState::Unavailable:
        if (it != peers_.end() && peerID != connecting_) peers_.erase(it);
        refresh();
        return;
    case PeerConnectionState::Connected: {
        if (peerID != connecting_) return;
        auto keep = shared_from_this();
        auto session = session_;
        session->setDelegate({});
        connecting_.clear();
        if (auto d = delegate())
            d->peerPickerControllerDidConnectPeer(*this, peerID, session);
        else
            dismiss();
        return;
    }
    default:
        return;
    }
}

void PeerPickerController::sessionConnectionWithPeerFailed(PeerSession& session, const std::string& peerID,
                                                           const PeerSessionError& error) {
    if (&session != session_.get() || peerID != connecting_) return;
    connecting_.clear();
    const std::string name = session.displayNameForPeer(peerID);
    status_ = error.code == PeerSessionErrorCode::Declined ? name + " declined the connection."
                                                          : "Could not connect to " + name + ".";
    refresh();
}

void PeerPickerController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != panel_.get()) return;
    // The alert goes away after a press; the picker stays until it connects or is cancelled.
    panel_->setDelegate(nullptr);
    panel_.reset();
    if (index == alert.cancelButtonIndex()) {
        cancel();
        return;
    }
    const int row = index - 1;
    if (row >= 0 && row < int(peers_.size())) {
        const std::string id = peers_[std::size_t(row)].first;
        if (connecting_.empty()) {
            choosePeer(id);
            return;
        }
    }
    refresh();
}

void PeerPickerController::close() {
    if (!panel_) return;
    auto panel = std::move(panel_);
    panel->setDelegate(nullptr);
    panel->dismissWithClickedButtonIndex(panel->cancelButtonIndex(), false);
}

// The panel shows the list as it is now: rebuilt whole, as peers come and go rarely.
void PeerPickerController::refresh() {
    if (!visible_) return;
    close();
    std::vector<std::string> names;
    for (const auto& [id, name] : peers_) names.push_back(id == connecting_ ? name + " …" : name);
    panel_ = std::make_shared<ui::AlertView>("Choose a Device", peers_.empty() && connecting_.empty() ? kSearching : status_,
                                             std::shared_ptr<ui::AlertViewDelegate>(shared_from_this(), this),
                                             std::string("Cancel"), names);
    panel_->show();
}

} // namespace svc
