#pragma once
// Two ends of a transfer in one process: a receiving server and a sending client, each with its
// own peer session on 127.0.0.1, found through a service registry of the test's own, plus a bare
// peer session that plays a sender or receiver sending whatever bytes a test gives it.

#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileClient.h"
#include "Classes/Import/BluetoothFileServer.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "ImportFixture.h"
#include "Platform/Services/PeerPickerController.h"
#include "Platform/Services/PeerSession.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedServiceRegistry.h"

#include <fstream>
#include <random>

namespace importtest {

inline fnd::Data bytesOf(const std::string& text) {
    return fnd::Data(text.begin(), text.end());
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A bare peer: records the packets and state changes it gets.
struct RawPeer : svc::PeerSessionDelegate, svc::PeerSessionDataReceiver {
    std::vector<fnd::Data> packets;
    std::vector<std::string> requests;
    std::vector<svc::PeerConnectionState> states;
    std::vector<svc::PeerSessionErrorCode> failures;
    void sessionPeerDidChangeState(svc::PeerSession&, const std::string&, svc::PeerConnectionState state) override {
        states.push_back(state);
    }
    void sessionDidReceiveConnectionRequestFromPeer(svc::PeerSession&, const std::string& peer) override {
        requests.push_back(peer);
    }
    void sessionConnectionWithPeerFailed(svc::PeerSession&, const std::string&, const svc::PeerSessionError& e) override {
        failures.push_back(e.code);
    }
    void receiveData(const fnd::Data& data, const std::string&, svc::PeerSession&) override { packets.push_back(data); }
    // The names of the commands among the packets, in order.
    std::vector<std::string> commands() const {
        std::vector<std::string> names;
        for (const auto& p : packets)
            if (auto c = BluetoothFile::decodeCommand(p)) names.push_back(c->name);
        return names;
    }
};

// Records what the sender tells; posts its files when connected unless told not to.
struct SenderLog : BluetoothFileClientDelegate {
    std::weak_ptr<BluetoothFileClient> client;
    std::vector<std::shared_ptr<BluetoothFile>> files;
    bool postOnConnect = true;
    std::string connectedName;
    std::vector<std::string> sent, cancelled;
    std::vector<int> states;
    bool pickerCancelled = false;
    void bluetoothClientConnected(const std::string&, const std::string& name) override {
        connectedName = name;
        if (auto c = client.lock(); c && postOnConnect) c->postFiles(files);
    }
    void bluetoothClientConnectionStateChanged(int state) override { states.push_back(state); }
    void bluetoothClientCancelledConnect() override { pickerCancelled = true; }
    void bluetoothClientSentFile(const std::shared_ptr<BluetoothFile>& f) override { sent.push_back(f ? f->title() : ""); }
    void bluetoothClientCancelledFile(const std::shared_ptr<BluetoothFile>& f) override {
        cancelled.push_back(f ? f->title() : "");
    }
};

// Accepts (or declines) and asks for the announced files one by one, keeping each file's bytes.
struct ReceiverLog : BluetoothFileServerDelegate {
    std::weak_ptr<BluetoothFileServer> server;
    bool accept = true;
    bool requestFiles = true;
    std::vector<std::string> askers;
    std::vector<int> states;
    std::vector<std::shared_ptr<BluetoothFile>> list;
    std::size_t next = 0;
    std::map<std::string, std::string> received; // title → bytes
    std::vector<std::string> cancelled;
    std::vector<std::string> tempPaths;
    std::size_t dataPackets = 0;
    void bluetoothServerAcceptConnection(const std::string& peer, const std::string& name) override {
        askers.push_back(name);
        if (auto s = server.lock()) accept ? s->acceptConnection(peer) : s->denyConnection(peer);
    }
    void bluetoothServerConnectionStateChanged(int state) override { states.push_back(state); }
    void bluetoothServerReceivedFileList(const std::vector<std::shared_ptr<BluetoothFile>>& files) override {
        list = files;
        next = 0;
        if (requestFiles) askNext();
    }
    void bluetoothServerReceivedFileData(const fnd::Data&, const std::shared_ptr<BluetoothFile>& file) override {
        ++dataPackets;
        if (file && std::find(tempPaths.begin(), tempPaths.end(), file->tempPath()) == tempPaths.end())
            tempPaths.push_back(file->tempPath());
    }
    void bluetoothServerReceivedFile(const std::shared_ptr<BluetoothFile>& file) override {
        received[file->title()] = fileText(file->tempPath());
        std::remove(file->tempPath().c_str());
        askNext();
    }
    void bluetoothServerCancelledFile(const std::shared_ptr<BluetoothFile>& file) override {
        cancelled.push_back(file ? file->title() : "");
    }
    void askNext() {
        if (next < list.size())
            if (auto s = server.lock()) s->getClientFile(list[next++]);
    }
    bool done() const { return received.size() + cancelled.size() >= list.size() && !list.empty(); }
};

class BluetoothTest : public ImportTest {
protected:
    BluetoothTest() {
        server = std::make_shared<BluetoothFileServer>();
        receiverLog = std::make_shared<ReceiverLog>();
        receiverLog->server = server;
        server->setDelegate(receiverLog);
        senderLog = std::make_shared<SenderLog>();
    }
    ~BluetoothTest() override {
        if (client) client->finish();
        client.reset();
        server->stopServer();
        fnd::RunLoop::main().runPending();
    }

    static bool turn(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }

    // A file of `size` bytes (a pattern, or `text` when given) in the scratch folder, announced under its name.
    std::shared_ptr<BluetoothFile> sendable(const std::string& name, std::size_t size, const std::string& text = {}) {
        std::string bytes = text;
        if (bytes.empty()) {
            std::mt19937 random(static_cast<unsigned>(size) + 7);
            bytes.resize(size);
            for (auto& c : bytes) c = char(random() & 0xff);
        }
        const std::string path = scratch.file(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        auto file = std::make_shared<BluetoothFile>();
        file->setTitle(name);
        file->setPath(path);
        return file;
    }

    // Starts the server, shows the sender's picker, picks the receiver; answers whether the
    // sender got connected (or, for a declined one, whether the answer arrived).
    bool connect() {
        server->startServer();
        client = BluetoothFileClient::make();
        senderLog->client = client;
        client->setDelegate(senderLog);
        client->searchForClients();
        auto picker = client->picker();
        if (!turn([&] { return !picker->peers().empty(); })) return false;
        picker->choosePeer(picker->peers().front().first);
        if (!receiverLog->accept)
            return turn([&] { return !receiverLog->askers.empty() && picker->statusText().find("declined") != std::string::npos; });
        return turn([&] { return client->connectionState() == 2 && server->connectionState() == 2; });
    }

    // Files named filetmp.* left in the library folder.
    static std::vector<std::string> leftTemporaryFiles() {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(ApplicationCategories::libraryDirectory()))
            if (entry.path().filename().string().starts_with("filetmp.")) left.push_back(entry.path().string());
        return left;
    }

    // A bare peer-mode session connected to the started server, posing as a sender.
    std::shared_ptr<svc::PeerSession> rawSender(const std::shared_ptr<RawPeer>& raw) {
        auto session = svc::PeerSession::make(BluetoothFileClient::kSessionID, "Raw", svc::PeerSessionMode::Peer);
        session->setDelegate(raw);
        session->setDataReceiveHandler(raw);
        session->setAvailable(true);
        std::string receiver;
        if (!turn([&] {
                auto peers = session->peersWithConnectionState(svc::PeerConnectionState::Available);
                if (!peers.empty()) receiver = peers.front();
                return !receiver.empty();
            }))
            return nullptr;
        session->connectToPeer(receiver, 30);
        if (!turn([&] { return server->connectionState() == 2 && session->peersWithConnectionState(svc::PeerConnectionState::Connected).size() == 1; }))
            return nullptr;
        return session;
    }
    static void sendRaw(svc::PeerSession& session, const fnd::Data& data) {
        ASSERT_TRUE(session.sendDataToAllPeers(data, svc::PeerSendDataMode::Reliable));
    }

    testsupport::ScopedServiceRegistry registry;
    testsupport::TempDir scratch;
    std::shared_ptr<BluetoothFileServer> server;
    std::shared_ptr<ReceiverLog> receiverLog;
    std::shared_ptr<SenderLog> senderLog;
    std::shared_ptr<BluetoothFileClient> client;
};

} // namespace importtest
