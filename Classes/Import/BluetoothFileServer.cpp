#include "Classes/Import/BluetoothFileServer.h"

#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileClient.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Format.h"

#include <cstring>

namespace {
bool isMarker(const fnd::Data& data, const char* marker) {
    return data.size() == 3 && std::memcmp(data.data(), marker, 3) == 0;
}
} // namespace

BluetoothFileServer::~BluetoothFileServer() {
    if (receivingFile_) receivingFile_->discardTemporaryFile();
    if (session_) {
        session_->setDelegate({});
        session_->setDataReceiveHandler({});
    }
}

void BluetoothFileServer::startServer() {
    if (session_) stopServer();
    session_ = svc::PeerSession::make(BluetoothFileClient::kSessionID,
                                      fnd::format("%@ - %@", fnd::localized("ProductTamblor"), fnd::Device::name()),
                                      svc::PeerSessionMode::Server);
    session_->setAvailable(true);
    session_->setDelegate(weak_from_this());
    session_->setDataReceiveHandler(weak_from_this());
    controlState_ = Idle;
    connectionState_ = 0;
    connectedPeer_.clear();
    if (auto d = delegate()) d->bluetoothServerConnectionStateChanged(0);
    fileList_.clear();
}

void BluetoothFileServer::stopServer() {
    if (receivingFile_) cancelFile(false, false);
    if (!session_) return;
    session_->setAvailable(false);
    session_->setDelegate({});
    session_->setDataReceiveHandler({});
    session_.reset();
}

void BluetoothFileServer::disconnect() {
    // A file cut off here never completes: its temporary file goes now.
    if (receivingFile_) cancelFile(false, false);
    controlState_ = Idle;
    if (session_) session_->disconnectFromAllPeers();
}

void BluetoothFileServer::acceptConnection(const std::string& peerID) {
    if (!session_) return;
    svc::PeerSessionError error;
    if (!session_->acceptConnectionFromPeer(peerID, &error))
        if (auto d = delegate()) d->bluetoothServerConnectionFailed(error);
}

void BluetoothFileServer::denyConnection(const std::string& peerID) {
    if (session_) session_->denyConnectionFromPeer(peerID);
}

void BluetoothFileServer::getClientFile(const std::shared_ptr<BluetoothFile>& file) {
    sendCommand("getFile", fnd::ArchiveValue(file));
}

void BluetoothFileServer::cancelTransfer() {
    if (controlState_ != Receiving) return;
    sendCommand("dataCancel");
    cancelFile(false, true);
}

bool BluetoothFileServer::sendCommand(const std::string& name, const fnd::ArchiveValue& object) {
    if (!session_ || connectedPeer_.empty()) return false;
    // A failed send is not reported: the sender's side sees the connection go.
    return session_->sendData(BluetoothFile::commandData(name, object), {connectedPeer_},
                              svc::PeerSendDataMode::Reliable);
}

// --- Session callbacks ----------------------------------------------------------------------------

void BluetoothFileServer::sessionDidReceiveConnectionRequestFromPeer(svc::PeerSession& session,
                                                                     const std::string& peerID) {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->bluetoothServerAcceptConnection(peerID, session.displayNameForPeer(peerID));
}

void BluetoothFileServer::sessionPeerDidChangeState(svc::PeerSession&, const std::string& peerID,
                                                    svc::PeerConnectionState state) {
    auto keep = shared_from_this();
    connectionState_ = static_cast<std::int32_t>(state);
    if (state == svc::PeerConnectionState::Connected) connectedPeer_ = peerID;
    if (state == svc::PeerConnectionState::Disconnected && peerID == connectedPeer_) {
        // The sender went away: a file under way will not complete, and the next sender starts
        // from an idle receiver.
        if (receivingFile_) cancelFile(false, false);
        controlState_ = Idle;
        connectedPeer_.clear();
    }
    if (auto d = delegate()) d->bluetoothServerConnectionStateChanged(connectionState_);
}

void BluetoothFileServer::sessionConnectionWithPeerFailed(svc::PeerSession&, const std::string&,
                                                          const svc::PeerSessionError& error) {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->bluetoothServerConnectionFailed(error);
}

void BluetoothFileServer::receiveData(const fnd::Data& data, const std::string& peerID, svc::PeerSession&) {
    // Only the sender this transfer belongs to is heard.
    if (peerID != connectedPeer_) return;
    auto keep = shared_from_this();
    if (controlState_ == Idle)
        receiveCommand(data);
    else
        receivePacket(data);
}

void BluetoothFileServer::receiveCommand(const fnd::Data& data) {
    auto command = BluetoothFile::decodeCommand(data);
    if (!command) return;
    if (command->name == "fileList") {
        const auto* array = command->object.array();
        if (!array) return;
        std::vector<std::shared_ptr<BluetoothFile>> files;
        for (const auto& element : *array)
            if (auto file = element.objectAs<BluetoothFile>()) files.push_back(std::move(file));
        fileList_ = std::move(files);
        if (auto d = delegate()) d->bluetoothServerReceivedFileList(fileList_);
    } else if (command->name == "receiveFile") {
        auto announced = command->object.objectAs<BluetoothFile>();
        if (!announced) return;
        std::shared_ptr<BluetoothFile> file;
        for (const auto& entry : fileList_)
            if (entry->path() == announced->path()) {
                file = entry;
                break;
            }
        if (!file) {
            // Not a file of the list: say so at once rather than wait for data that is dropped.
            sendCommand("dataCancel");
            if (auto d = delegate()) d->bluetoothServerCancelledFile(announced);
            return;
        }
        controlState_ = Receiving;
        receivingFile_ = file;
        file->setDataProcessed(0);
        // A negative size cannot be met; a file with no temporary file cannot be kept.
        if (file->fileSize() < 0 || !file->setupForWriting()) {
            sendCommand("dataCancel");
            cancelFile(false, true);
        }
    }
}

void BluetoothFileServer::receivePacket(const fnd::Data& data) {
    auto file = receivingFile_;
    // A 3-byte marker is the file's own last bytes only when they complete it exactly.
    const bool completes =
        file && std::int64_t(file->dataProcessed()) + std::int64_t(data.size()) == std::int64_t(file->fileSize());
    if (data.empty() || (isMarker(data, "EOF") && !completes)) {
        sendCommand("dataFinish");
        finishFile();
        return;
    }
    if (isMarker(data, "STP") && !completes) {
        sendCommand("dataCancel");
        cancelFile(false, true);
        return;
    }
    if (!file) return;
    // Bytes past the announced size, or bytes that cannot be written, end the file.
    if (std::int64_t(file->dataProcessed()) + std::int64_t(data.size()) > std::int64_t(file->fileSize()) ||
        !file->appendFileData(data)) {
        sendCommand("dataCancel");
        cancelFile(false, true);
        return;
    }
    file->setDataProcessed(file->dataProcessed() + static_cast<std::int32_t>(data.size()));
    if (auto d = delegate()) d->bluetoothServerReceivedFileData(data, file);
    if (controlState_ == Receiving) sendCommand("dataContinue");
}

void BluetoothFileServer::finishFile() {
    controlState_ = Idle;
    auto file = std::move(receivingFile_);
    if (!file) return;
    file->closeFile();
    if (auto d = delegate())
        d->bluetoothServerReceivedFile(file);
    else
        file->discardTemporaryFile(); // nobody to take it
}

void BluetoothFileServer::cancelFile(bool answer, bool tellDelegate) {
    if (answer) sendCommand("dataCancel");
    controlState_ = Idle;
    auto file = std::move(receivingFile_);
    if (file) file->discardTemporaryFile();
    if (tellDelegate)
        if (auto d = delegate()) d->bluetoothServerCancelledFile(file);
}
