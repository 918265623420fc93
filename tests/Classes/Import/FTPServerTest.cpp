#include "Classes/Import/FTPServer.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/FTPTestClient.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

using testsupport::FTPReply;
using testsupport::FTPTestClient;

namespace {

// The warnings logged while it lives, as "component: message" lines.
class LoggedWarnings {
public:
    LoggedWarnings() : level_(fnd::logLevel()) {
        fnd::setLogLevel(fnd::LogLevel::Warning);
        previous_ =
            fnd::setLogSink([this](fnd::LogLevel, std::string_view component, std::string_view message) {
                std::lock_guard lock(mutex_);
                text_ += std::string(component) + ": " + std::string(message) + "\n";
            });
    }
    ~LoggedWarnings() {
        fnd::setLogSink(previous_);
        fnd::setLogLevel(level_);
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    fnd::LogLevel level_;
    fnd::LogSink previous_;
    std::mutex mutex_;
    std::string text_;
};

// Records every message with the thread it came on, and answers the permission check as the
// vault's manager does: nothing may be stored at the top of a login's tree.
class RecordingDelegate : public FTPServerDelegate {
public:
    struct Message {
        std::string name, path;
        bool onMain = false;
    };

    void ftpServerClientConnected() override { add("connected", ""); }
    void ftpServerClientDisconnected() override { add("disconnected", ""); }
    void ftpServerStartedUpload(const std::string& path) override { add("startedUpload", path); }
    void ftpServerFinishedUpload(const std::string& path) override { add("finishedUpload", path); }
    void ftpServerCreatedDirectory(const std::string& path) override { add("createdDirectory", path); }
    void ftpServerDeletedDirectory(const std::string& path) override { add("deletedDirectory", path); }
    void ftpServerRenamedFile(const std::string& fromPath, const std::string& path) override {
        add("renamedFile", fromPath + " -> " + path);
    }
    void ftpServerDeletedFile(const std::string& path) override { add("deletedFile", path); }
    bool ftpServerPermissionCheck(const std::string& path, const std::string& relativePath,
                                  std::string& errorMessage) override {
        std::lock_guard lock(mutex);
        checks.push_back({path, relativePath, fnd::RunLoop::isMainThread()});
        if (fnd::text::pathComponents(relativePath).size() > 2) return true;
        errorMessage = "Cannot upload into the root directory. Please upload into a subdirectory.";
        return false;
    }

    std::vector<Message> taken() {
        std::lock_guard lock(mutex);
        return messages;
    }

    std::mutex mutex;
    std::vector<Message> messages;
    std::vector<Message> checks; // name = full path, path = relative path

private:
    void add(std::string name, std::string path) {
        std::lock_guard lock(mutex);
        messages.push_back({std::move(name), std::move(path), fnd::RunLoop::isMainThread()});
    }
};

} // namespace

class FTPServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FTPServer::resetForTesting();
        std::filesystem::create_directories(rootA + "/Holiday");
        std::filesystem::create_directories(rootB);
        server().setListenAddressForTesting("127.0.0.1");
        server().setPort(0);
    }
    void TearDown() override { FTPServer::resetForTesting(); }

    static FTPServer& server() { return FTPServer::sharedInstance(); }
    int port() const { return server().listeningPortForTesting(); }
    // Logs in on the manual clock (the password is answered after its delay).
    FTPReply logIn(FTPTestClient& client, const std::string& user, const std::string& password) {
        if (client.connect("127.0.0.1", port()).code != 220) return {};
        if (client.command("USER " + user).code != 331) return {};
        return client.commandAdvancingClock("PASS " + password);
    }

    testsupport::ManualClock clock;
    testsupport::TempDir dir;
    const std::string rootA = dir.file("A");
    const std::string rootB = dir.file("B");
};

TEST_F(FTPServerTest, StartsWithThePortAndNoUsers) {
    FTPServer::resetForTesting();
    EXPECT_EQ(server().port(), 2121u);
    EXPECT_TRUE(server().users().empty());
    EXPECT_FALSE(server().isRunning());
    EXPECT_EQ(&FTPServer::sharedInstance(), &server());
}

TEST_F(FTPServerTest, AddingANameAgainReplacesTheLogin) {
    server().addUser("alice", std::string("1111"), rootA);
    server().addUser("alice", std::string("2222"), rootB);
    ASSERT_EQ(server().users().size(), 1u);
    EXPECT_EQ(server().users()[0]->path(), rootB);
    EXPECT_TRUE(server().users()[0]->user());
    server().start();
    ASSERT_TRUE(server().isRunning());
    FTPTestClient old;
    EXPECT_EQ(logIn(old, "alice", "1111").code, 530);
    FTPTestClient now;
    EXPECT_EQ(logIn(now, "alice", "2222").code, 230);
    int data = now.openPassive();
    now.command("NLST");
    EXPECT_EQ(FTPTestClient::readAll(data), ""); // B is empty; A has Holiday
}

TEST_F(FTPServerTest, AMissingRootAddsNothingAndLeavesTheEarlierLoginRemoved) {
    server().addUser("alice", std::nullopt, rootA);
    EXPECT_EQ(server().users()[0]->password(), "");
    LoggedWarnings warnings;
    server().addUser("alice", std::string("x"), dir.file("missing"));
    EXPECT_EQ(warnings.text(),
              "FTPServer: Invalid path for FTP server user alice " + dir.file("missing") + "\n");
    EXPECT_TRUE(server().users().empty());
    server().start();
    FTPTestClient client;
    client.connect("127.0.0.1", port());
    EXPECT_EQ(client.command("USER alice").code, 331); // no password-less login any more
}

TEST_F(FTPServerTest, AnEngineRefusalIsToldOnTheConsoleAndKeepsNoEntry) {
    LoggedWarnings warnings;
    server().addUser("bad\nname", std::string("x"), rootA);
    EXPECT_EQ(warnings.text(), "FTPServerUser: Warning user could not be added\n");
    ASSERT_EQ(server().users().size(), 1u);
    EXPECT_FALSE(server().users()[0]->user());
    server().removeUserWithName("bad\nname");
    EXPECT_TRUE(server().users().empty());
}

TEST_F(FTPServerTest, RemovingUsersTakesTheirLoginsAway) {
    server().addUser("alice", std::string("a"), rootA);
    server().addUser("bob", std::string("b"), rootB);
    server().addUser("carol", std::string("c"), rootB);
    server().removeUserWithName("nobody");
    server().removeUserWithName("bob");
    ASSERT_EQ(server().users().size(), 2u);
    EXPECT_EQ(server().users()[1]->username(), "carol");
    server().start();
    FTPTestClient bob;
    EXPECT_EQ(logIn(bob, "bob", "b").code, 530);
    server().removeAllUsers();
    EXPECT_TRUE(server().users().empty());
    FTPTestClient alice;
    EXPECT_EQ(logIn(alice, "alice", "a").code, 530);
}

TEST_F(FTPServerTest, StopAndStartKeepTheLoginsAndTheDataPortsComeFromTheirRange) {
    server().addUser("alice", std::string("pin"), rootA);
    server().start();
    ASSERT_TRUE(server().isRunning());
    FTPTestClient before;
    ASSERT_EQ(logIn(before, "alice", "pin").code, 230);
    server().stop();
    EXPECT_FALSE(server().isRunning());
    EXPECT_EQ(before.command("NOOP").code, 200); // connected clients carry on
    server().start();
    ASSERT_TRUE(server().isRunning());
    FTPTestClient after;
    ASSERT_EQ(logIn(after, "alice", "pin").code, 230);
    FTPReply passive = after.command("PASV");
    int dataPort = FTPTestClient::loopbackPassivePort(passive.last);
    EXPECT_GE(dataPort, 3000);
    EXPECT_LE(dataPort, 6999);
}

TEST_F(FTPServerTest, AListenerThatCannotOpenLeavesTheServerStopped) {
    server().start();
    ASSERT_TRUE(server().isRunning());
    int taken = port();
    server().stop();
    // Someone else holds the port now.
    FTPServer::resetForTesting();
    server().setListenAddressForTesting("127.0.0.1");
    int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(taken));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);
    server().setPort(std::uint32_t(taken));
    server().start();
    EXPECT_FALSE(server().isRunning());
    ::close(blocker);
    server().start();
    EXPECT_TRUE(server().isRunning());
}

TEST_F(FTPServerTest, UploadsAreCheckedByTheDelegateWithTheClientsTreePath) {
    auto delegate = std::make_shared<RecordingDelegate>();
    server().setDelegate(delegate);
    server().addUser("alice", std::string("pin"), rootA);
    server().start();
    FTPTestClient client;
    ASSERT_EQ(logIn(client, "alice", "pin").code, 230);

    struct Case {
        std::string directory, command;
        bool allowed;
        std::string relative;
    };
    const std::vector<Case> cases = {
        {"/", "STOR photo.jpg", false, "/photo.jpg"},
        {"/Holiday", "STOR photo.jpg", true, "/Holiday/photo.jpg"},
        {"/Holiday", "STOR /photo.jpg", false, "/photo.jpg"},
        {"/Holiday", "STOR ../photo.jpg", false, "/photo.jpg"},
        {"/Holiday", "APPE //Holiday//./more.jpg", true, "/Holiday/more.jpg"},
        {"/Holiday", "STOU", true, "/Holiday/file"},
        {"/", "STOU", false, "/file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory + " " + c.command);
        ASSERT_EQ(client.command("CWD " + c.directory).code, 250);
        int data = client.openPassive();
        FTPReply reply = client.command(c.command);
        if (c.allowed) {
            EXPECT_EQ(reply.code, 150);
            FTPTestClient::writeAll(data, "bytes");
            EXPECT_EQ(client.read().code, 226);
        } else {
            ::close(data);
            EXPECT_EQ(reply.text,
                      "553 Cannot upload into the root directory. Please upload into a subdirectory.");
        }
        std::lock_guard lock(delegate->mutex);
        ASSERT_FALSE(delegate->checks.empty());
        EXPECT_EQ(delegate->checks.back().path, c.relative);
        EXPECT_EQ(delegate->checks.back().name, rootA + c.relative);
        EXPECT_FALSE(delegate->checks.back().onMain);
    }
    EXPECT_FALSE(std::filesystem::exists(rootA + "/photo.jpg"));
    EXPECT_TRUE(std::filesystem::exists(rootA + "/Holiday/photo.jpg"));

    // A file moved to the top is refused the same way; without a delegate every upload is.
    client.command("RNFR /Holiday/photo.jpg");
    EXPECT_EQ(client.command("RNTO /photo.jpg").code, 553);
    server().setDelegate({});
    client.command("CWD /Holiday");
    client.openPassive();
    EXPECT_EQ(client.command("STOR other.jpg").code, 553);
}

TEST_F(FTPServerTest, EventsReachTheDelegateOnTheMainThreadInOrder) {
    auto delegate = std::make_shared<RecordingDelegate>();
    server().setDelegate(delegate);
    server().addUser("alice", std::string("pin"), rootA);
    server().start();
    {
        FTPTestClient client;
        ASSERT_EQ(logIn(client, "alice", "pin").code, 230);
        EXPECT_EQ(client.command("MKD /Holiday/Day").code, 257);
        int data = client.openPassive();
        EXPECT_EQ(client.command("STOR /Holiday/Day/a.jpg").code, 150);
        FTPTestClient::writeAll(data, "jpeg");
        EXPECT_EQ(client.read().code, 226);
        data = client.openPassive();
        client.command("RETR /Holiday/Day/a.jpg");
        FTPTestClient::readAll(data);
        client.read();
        client.command("RNFR /Holiday/Day/a.jpg");
        EXPECT_EQ(client.command("RNTO /Holiday/Day/b.jpg").code, 250);
        EXPECT_EQ(client.command("DELE /Holiday/Day/b.jpg").code, 250);
        EXPECT_EQ(client.command("RMD /Holiday/Day").code, 250);
        client.command("QUIT");
        client.waitClosed();
    }
    const std::string day = rootA + "/Holiday/Day";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"connected", ""},
        {"createdDirectory", day},
        {"startedUpload", day + "/a.jpg"},
        {"finishedUpload", day + "/a.jpg"},
        {"renamedFile", day + "/a.jpg -> " + day + "/b.jpg"},
        {"deletedFile", day + "/b.jpg"},
        {"deletedDirectory", day},
        {"disconnected", ""},
    };
    testsupport::turnMainLoopUntil([&] { return delegate->taken().size() >= expected.size(); });
    auto messages = delegate->taken();
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].name, expected[i].first) << i;
        EXPECT_EQ(messages[i].path, expected[i].second) << i;
        EXPECT_TRUE(messages[i].onMain) << i;
    }
}
