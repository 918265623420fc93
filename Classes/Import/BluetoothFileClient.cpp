#include "Classes/Import/BluetoothFileClient.h"

#include "Classes/Import/BluetoothFile.h"
#include "Platform/Services/PeerPickerController.h"

namespace {
const fnd::Data kEndMarker{'E', 'O', 'F'};
const fnd::Data kCancelMarker{'S', 'T', 'P'};
} // namespace

std::shared_ptr<BluetoothFileClient> BluetoothFileClient::make() {
    auto client = std::make_shared<BluetoothFileClient>();
    client->gkpicker_ = std::make_shared<svc::PeerPickerController>();
    client->gkpicker_->setDelegate(client);
    client->gkpicker_->setConnectionTypesMask(svc::PeerPickerConnectionTypeNearby);
    return client;
}

BluetoothFileClient::~BluetoothFileClient() {
    if (gkpicker_) gkpicker_->dismiss();
    if (sendingFile_) sendingFile_->closeFile();
}

void BluetoothFileClient::searchForClients() {
    connectionState_ = 0;
    if (!gkpicker_) {
        gkpicker_ = std::make_shared<svc::PeerPickerController>();
        gkpicker_->setDelegate(weak_from_this());
        gkpicker_->setConnectionTypesMask(svc::PeerPickerConnectionTypeNearby);
    }
    gkpicker_->show();
}

void BluetoothFileClient::postFiles(std::vector<std::shared_ptr<BluetoothFile>> files) {
    fileList_ = std::move(files);
    sendCommand("fileList", fnd::ArchiveValue(fileList_));
}

void BluetoothFileClient::cancelTransfer() {
    if (controlState_ == Sending) controlState_ = Cancelling;
    if (controlState_ == Cancelling) sendData(kCancelMarker);
}

void BluetoothFileClient::disconnect() {
    if (!session_) return;
    session_->setAvailable(true);
    session_->disconnectFromAllPeers();
}

void BluetoothFileClient::finish() {
    disconnect();
    endFile();
    if (session_) {
        session_->setDelegate({});
        session_->setDataReceiveHandler({});
    }
    session_.reset();
}

bool BluetoothFileClient::sendCommand(const std::string& name, const fnd::ArchiveValue& object) {
    if (!session_) return false;
    svc::PeerSessionError error;
    if (session_->sendData(BluetoothFile::commandData(name, object), {connectedPeer_},
                           svc::PeerSendDataMode::Reliable, &error))
        return true;
    if (auto d = delegate()) d->bluetoothClientErrorSendingData(error);
    return false;
}

void BluetoothFileClient::sendData(const fnd::Data& data) {
    if (session_) session_->sendData(data, {connectedPeer_}, svc::PeerSendDataMode::Reliable);
}

void BluetoothFileClient::sendNextChunk() {
    fnd::Data packet;
    if (sendingFile_) {
        auto chunk = sendingFile_->readData(kChunkSize);
        if (!chunk) {
            // A file that cannot be read to its end must not arrive as if it were whole.
            controlState_ = Cancelling;
            sendData(kCancelMarker);
            return;
        }
        packet = std::move(*chunk);
    }
    if (packet.empty()) packet = kEndMarker;
    sendData(packet);
    if (!sendingFile_) return;
    auto file = sendingFile_;
    file->setDataProcessed(file->dataProcessed() + static_cast<std::int32_t>(packet.size()));
    if (auto d = delegate()) d->bluetoothClientSentData(packet, file);
}

void BluetoothFileClient::endFile() {
    if (sendingFile_) sendingFile_->closeFile();
    sendingFile_.reset();
}

// --- Picker and session ---------------------------------------------------------------------------

std::shared_ptr<svc::PeerSession> BluetoothFileClient::peerPickerControllerSessionForConnectionType(
    svc::PeerPickerController&, unsigned) {
    return svc::PeerSession::make(kSessionID, std::nullopt, svc::PeerSessionMode::Peer);
}

void BluetoothFileClient::peerPickerControllerDidConnectPeer(svc::PeerPickerController& picker,
                                                             const std::string& peerID,
                                                             std::shared_ptr<svc::PeerSession> session) {
    auto keep = shared_from_this();
    connectionState_ = static_cast<std::int32_t>(svc::PeerConnectionState::Connected);
    session_ = std::move(session);
    session_->setDelegate(weak_from_this());
    session_->setDataReceiveHandler(weak_from_this());
    connectedPeer_ = peerID;
    picker.dismiss();
    gkpicker_.reset();
    // The session connected while it was still the picker's, so its own state change never
    // reaches us: the delegate hears the state move to connected here.
    if (auto d = delegate()) d->bluetoothClientConnectionStateChanged(connectionState_);
    if (auto d = delegate()) d->bluetoothClientConnected(peerID, session_->displayNameForPeer(peerID));
}

void BluetoothFileClient::peerPickerControllerDidCancel(svc::PeerPickerController&) {
    auto keep = shared_from_this();
    connectionState_ = 0;
    gkpicker_.reset();
    if (auto d = delegate()) d->bluetoothClientCancelledConnect();
}

void BluetoothFileClient::sessionPeerDidChangeState(svc::PeerSession&, const std::string&,
                                                    svc::PeerConnectionState state) {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->bluetoothClientConnectionStateChanged(static_cast<int>(state));
    connectionState_ = static_cast<std::int32_t>(state);
}

void BluetoothFileClient::sessionDidFailWithError(svc::PeerSession&, const svc::PeerSessionError& error) {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->bluetoothClientDidFail(error);
}

void BluetoothFileClient::receiveData(const fnd::Data& data, const std::string& peerID, svc::PeerSession&) {
    if (peerID != connectedPeer_) return;
    auto keep = shared_from_this();
    auto command = BluetoothFile::decodeCommand(data);
    if (!command) return;
    if (command->name == "getFile") {
        auto asked = command->object.objectAs<BluetoothFile>();
        if (!asked) return;
        sendCommand("receiveFile", command->object);
        controlState_ = Sending;
        endFile();
        for (const auto& file : fileList_)
            if (file->path() == asked->path()) {
                sendingFile_ = file;
                break;
            }
        if (sendingFile_) {
            sendingFile_->setDataProcessed(0);
            if (!sendingFile_->setupForReading()) {
                // Gone or unreadable since it was announced: the receiver must not keep it empty.
                controlState_ = Cancelling;
                sendData(kCancelMarker);
                return;
            }
        }
        sendNextChunk();
    } else if (command->name == "dataContinue") {
        sendNextChunk();
    } else if (command->name == "dataFinish") {
        controlState_ = Idle;
        auto file = sendingFile_;
        endFile();
        if (auto d = delegate()) d->bluetoothClientSentFile(file);
    } else if (command->name == "dataCancel") {
        controlState_ = Idle;
        auto file = sendingFile_;
        endFile();
        if (auto d = delegate()) d->bluetoothClientCancelledFile(file);
    }
}
