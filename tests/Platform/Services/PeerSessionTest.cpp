// Peer sessions on 127.0.0.1: availability through the test's own service registry, the states a
// peer passes through, accept and deny, packets whole and in order, and the caps on what a peer
// may send.
#include "Platform/Services/PeerSession.h"
#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/ScopedServiceRegistry.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using svc::PeerConnectionState;

struct Log : svc::PeerSessionDelegate, svc::PeerSessionDataReceiver {
    std::vector<std::pair<std::string, PeerConnectionState>> states;
    std::vector<std::string> requests;
    std::vector<svc::PeerSessionErrorCode> failures;
    std::vector<fnd::Data> packets;
    bool accept = true;
    void sessionPeerDidChangeState(svc::PeerSession&, const std::string& peer, PeerConnectionState state) override {
        states.emplace_back(peer, state);
    }
    void sessionDidReceiveConnectionRequestFromPeer(svc::PeerSession& session, const std::string& peer) override {
        requests.push_back(peer);
        accept ? (void)session.acceptConnectionFromPeer(peer) : session.denyConnectionFromPeer(peer);
    }
    void sessionConnectionWithPeerFailed(svc::PeerSession&, const std::string&, const svc::PeerSessionError& e) override {
        failures.push_back(e.code);
    }
    void receiveData(const fnd::Data& data, const std::string&, svc::PeerSession&) override { packets.push_back(data); }
    bool saw(PeerConnectionState state) const {
        return std::any_of(states.begin(), states.end(), [&](const auto& s) { return s.second == state; });
    }
};

class PeerSessionTest : public ::testing::Test {
protected:
    static bool turn(const std::function<bool()>& done) { return testsupport::turnMainLoopUntil(done); }

    void SetUp() override {
        server = svc::PeerSession::make("m7test", std::string("Receiver - Tablet"), svc::PeerSessionMode::Server);
        server->setDelegate(serverLog);
        server->setDataReceiveHandler(serverLog);
        client = svc::PeerSession::make("m7test", std::nullopt, svc::PeerSessionMode::Client);
        client->setDelegate(clientLog);
        client->setDataReceiveHandler(clientLog);
    }
    // The server found by the client; its identifier.
    std::string find() {
        server->setAvailable(true);
        client->setAvailable(true);
        std::string found;
        turn([&] {
            auto peers = client->peersWithConnectionState(PeerConnectionState::Available);
            if (!peers.empty()) found = peers.front();
            return !found.empty();
        });
        return found;
    }
    bool connect() {
        const std::string peer = find();
        if (peer.empty()) return false;
        client->connectToPeer(peer, 10);
        return turn([&] { return clientLog->saw(PeerConnectionState::Connected) && serverLog->saw(PeerConnectionState::Connected); });
    }

    testsupport::ScopedServiceRegistry registry;
    testsupport::ManualClock clock;
    std::shared_ptr<Log> serverLog = std::make_shared<Log>(), clientLog = std::make_shared<Log>();
    std::shared_ptr<svc::PeerSession> server, client;
};

TEST_F(PeerSessionTest, AvailableServersAreSeenByNameAndGoWhenUnavailable) {
    const std::string peer = find();
    ASSERT_EQ(peer, server->peerID());
    EXPECT_EQ(client->displayNameForPeer(peer), "Receiver - Tablet");
    EXPECT_TRUE(client->peersWithConnectionState(PeerConnectionState::Available) == std::vector<std::string>{peer});
    // Another identifier is another kind of session: never listed.
    auto other = svc::PeerSession::make("other", std::string("Other"), svc::PeerSessionMode::Server);
    other->setAvailable(true);
    server->setAvailable(false);
    ASSERT_TRUE(turn([&] { return clientLog->saw(PeerConnectionState::Unavailable); }));
    EXPECT_TRUE(client->peersWithConnectionState(PeerConnectionState::Available).empty());
}

TEST_F(PeerSessionTest, AcceptedPeersExchangePacketsWholeAndInOrder) {
    ASSERT_TRUE(connect());
    ASSERT_EQ(serverLog->requests.size(), 1u);
    EXPECT_EQ(server->displayNameForPeer(serverLog->requests[0]), client->displayName());
    EXPECT_TRUE(clientLog->saw(PeerConnectionState::Connecting));
    std::vector<fnd::Data> sent;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(32768), svc::PeerSession::kMaxDataLength}) {
        fnd::Data data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = std::uint8_t(i * 7 + size);
        sent.push_back(data);
        ASSERT_TRUE(client->sendDataToAllPeers(data, svc::PeerSendDataMode::Reliable));
    }
    ASSERT_TRUE(turn([&] { return serverLog->packets.size() == sent.size(); }));
    EXPECT_EQ(serverLog->packets, sent);

    svc::PeerSessionError error;
    EXPECT_FALSE(client->sendDataToAllPeers(fnd::Data(svc::PeerSession::kMaxDataLength + 1), svc::PeerSendDataMode::Reliable, &error));
    EXPECT_EQ(error.code, svc::PeerSessionErrorCode::DataTooBig);
    EXPECT_FALSE(client->sendData({1}, {"12345"}, svc::PeerSendDataMode::Reliable, &error));
    EXPECT_EQ(error.code, svc::PeerSessionErrorCode::NotConnected);

    // Either side ending it: both hear Disconnected.
    server->disconnectFromAllPeers();
    ASSERT_TRUE(turn([&] { return clientLog->saw(PeerConnectionState::Disconnected) && serverLog->saw(PeerConnectionState::Disconnected); }));
}

TEST_F(PeerSessionTest, ADeniedOrUnansweredRequestFails) {
    serverLog->accept = false;
    const std::string peer = find();
    client->connectToPeer(peer, 10);
    ASSERT_TRUE(turn([&] { return !clientLog->failures.empty(); }));
    EXPECT_EQ(clientLog->failures[0], svc::PeerSessionErrorCode::Declined);
    EXPECT_FALSE(serverLog->saw(PeerConnectionState::Connected));

    // A server whose owner never answers: the asker gives up on its clock.
    auto quiet = std::make_shared<svc::PeerSessionDelegate>();
    server->setDelegate(quiet);
    client->connectToPeer(peer, 10);
    clock.advance(11);
    fnd::RunLoop::main().runPending();
    ASSERT_TRUE(turn([&] { return clientLog->failures.size() == 2; }));
    EXPECT_EQ(clientLog->failures[1], svc::PeerSessionErrorCode::TimedOut);
}

TEST_F(PeerSessionTest, APeerAnnouncingAnOversizedFrameIsCutOff) {
    server->setAvailable(true);
    int port = -1;
    // The server's port, as the registry lists it.
    auto browser = svc::PeerSession::make("m7test", std::string("Probe"), svc::PeerSessionMode::Client);
    browser->setAvailable(true);
    ASSERT_TRUE(turn([&] { return !browser->peersWithConnectionState(PeerConnectionState::Available).empty(); }));
    for (const auto& entry : std::filesystem::directory_iterator(fnd::NetService::registryPath())) {
        auto record = fnd::Value::readPlistFile(entry.path().string());
        if (record && record->isDictionary()) port = int((*record)["port"].integerValue());
    }
    ASSERT_GT(port, 0);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::uint8_t header[5] = {0x7f, 0xff, 0xff, 0xff, 4}; // a 2 GB data frame
    ASSERT_EQ(::send(fd, header, sizeof header, MSG_NOSIGNAL), 5);
    char byte;
    // The server closes the connection rather than wait for (or allocate) the frame.
    ::timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
    EXPECT_TRUE(serverLog->requests.empty());
}

} // namespace
