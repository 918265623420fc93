#include "FTPEngineFixture.h"

#include "support/Command.h"
#include "support/HTTPTestServer.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FTPReply;
using testsupport::FTPTestClient;

// Clients that misbehave, on purpose or not: what they may not break.
class FTPHostileClientTest : public FTPEngineFixture {
protected:
    // The names in the login's root, hidden ones included.
    std::vector<std::string> rootNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool uploadFinished() {
        auto all = takeEvents();
        return std::any_of(all.begin(), all.end(),
                           [](const FTPEvent& e) { return e.kind == FTPEventKind::UploadFinished; });
    }
};

TEST_F(FTPHostileClientTest, AnUploadThatNeverStartsLeavesTheOldFileAsItWas) {
    writeFile(root + "/keep.jpg", "old photo");
    FTPTestClient client;
    logIn(client);
    // Aborted before the data connection opened.
    int data = client.openPassive();
    ASSERT_EQ(client.command("STOR keep.jpg").code, 150);
    EXPECT_EQ(readFile(root + "/keep.jpg"), "old photo");
    client.send("ABOR");
    EXPECT_EQ(client.read().code, 426);
    EXPECT_EQ(client.read().code, 226);
    ::close(data);
    // A data connection that cannot be made.
    ASSERT_EQ(
        client.command("EPRT |1|127.0.0.1|" + std::to_string(testsupport::HTTPTestServer::unusedPort()) + "|")
            .code,
        200);
    ASSERT_EQ(client.command("STOR keep.jpg").code, 150);
    EXPECT_EQ(client.read().code, 425);
    EXPECT_EQ(readFile(root + "/keep.jpg"), "old photo");
    EXPECT_EQ(rootNames(), std::vector<std::string>{"keep.jpg"});
    EXPECT_FALSE(uploadFinished());

    // An upload that ends well replaces the file, keeping its permissions.
    ::chmod((root + "/keep.jpg").c_str(), 0600);
    data = client.openPassive();
    ASSERT_EQ(client.command("STOR keep.jpg").code, 150);
    FTPTestClient::writeAll(data, "new photo");
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/keep.jpg"), "new photo");
    EXPECT_EQ(std::filesystem::status(root + "/keep.jpg").permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(client.command("NOOP").code, 200); // the client shows it heard: the upload is reported
    EXPECT_EQ(rootNames(), std::vector<std::string>{"keep.jpg"});
    EXPECT_TRUE(uploadFinished());
}

TEST_F(FTPHostileClientTest, AnUploadCutShortIsAFailureThatLeavesNoTrace) {
    writeFile(root + "/keep.jpg", "old photo");
    writeFile(root + "/grow.txt", "start");
    struct Case {
        std::string name;
        std::vector<std::string> setup;
        std::string store;
        bool controlFirst; // the client goes away (control connection closed) before the data ends
        std::string before;
    };
    const Case cases[] = {
        {"killed while replacing", {}, "STOR keep.jpg", true, "old photo"},
        {"killed while making a new file", {}, "STOR fresh.jpg", true, ""},
        {"killed while appending", {}, "APPE grow.txt", true, "start"},
        {"killed while resuming", {"REST 5"}, "STOR grow.txt", true, "start"},
        {"killed while resuming before the end", {"REST 2"}, "STOR keep.jpg", true, "old photo"},
        {"fewer bytes than announced, resuming before the end", {"REST 3", "ALLO 1000"}, "STOR keep.jpg", false,
         "old photo"},
        {"killed during a unique store", {}, "STOU unique.jpg", true, ""},
        {"fewer bytes than announced", {"ALLO 1000"}, "STOR keep.jpg", false, "old photo"},
        {"fewer bytes than announced, appending", {"ALLO 1000"}, "APPE grow.txt", false, "start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        takeEvents();
        FTPTestClient client;
        logIn(client);
        int data = client.openPassive();
        for (const auto& line : c.setup)
            ASSERT_LT(client.command(line).code, 400) << line;
        ASSERT_EQ(client.command(c.store).code, 150);
        ASSERT_EQ(::send(data, "partial", 7, MSG_NOSIGNAL), 7);
        if (c.controlFirst) {
            ::shutdown(client.socket(), SHUT_RDWR);
            ::close(data);
            ASSERT_TRUE(waitUntilNoClients());
        } else {
            ::close(data);
            FTPReply reply = client.read();
            EXPECT_EQ(reply.code, 451) << reply.text;
            EXPECT_EQ(client.command("NOOP").code, 200);
        }
        std::string target = root + "/" + c.store.substr(5);
        if (c.before.empty())
            EXPECT_FALSE(std::filesystem::exists(target));
        else
            EXPECT_EQ(readFile(target), c.before);
        EXPECT_EQ(rootNames(), (std::vector<std::string>{"grow.txt", "keep.jpg"}));
        EXPECT_FALSE(uploadFinished());
    }
    // Announced and delivered in full, the upload completes.
    FTPTestClient client;
    logIn(client);
    int data = client.openPassive();
    ASSERT_EQ(client.command("ALLO 9").code, 202);
    ASSERT_EQ(client.command("STOR keep.jpg").code, 150);
    FTPTestClient::writeAll(data, "new photo");
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/keep.jpg"), "new photo");
    EXPECT_TRUE(uploadFinished());
}

TEST_F(FTPHostileClientTest, ARestartPastTheEndCreatesNothing) {
    FTPTestClient client;
    logIn(client);
    for (std::string store : {"STOR new.jpg", "STOU new.jpg"}) {
        SCOPED_TRACE(store);
        int data = client.openPassive();
        ASSERT_EQ(client.command("REST 100").code, 350);
        EXPECT_EQ(client.command(store).code, 554);
        ::close(data);
        EXPECT_TRUE(rootNames().empty());
    }
}

TEST_F(FTPHostileClientTest, ANamedPipeIsRefusedWithoutHoldingUpTheSession) {
    ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0644), 0);
    FTPTestClient client;
    logIn(client);
    int data = client.openPassive();
    FTPReply reply = client.command("RETR pipe", 5);
    // Should the server be stuck opening the pipe, a writer lets it go before the checks.
    int writer = ::open((root + "/pipe").c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    EXPECT_EQ(reply.code, 550);
    EXPECT_EQ(client.command("NOOP").code, 200);
    ::close(data);
}

TEST_F(FTPHostileClientTest, RemovingAUserEndsItsSessions) {
    std::filesystem::create_directories(dir.file("bob"));
    auto bob = engine.addUser("bob", "pw", dir.file("bob"));
    ASSERT_TRUE(bob);
    bob->setRights(FTPRights::all());
    FTPTestClient first, second, other;
    logIn(first);
    logIn(second);
    ASSERT_EQ(other.connect("127.0.0.1", port()).code, 220);
    other.command("USER bob");
    ASSERT_EQ(other.command("PASS pw").code, 230);
    engine.removeUser(alice);
    EXPECT_TRUE(first.waitClosed(5));
    EXPECT_TRUE(second.waitClosed(5));
    EXPECT_EQ(other.command("NOOP").code, 200);
    FTPTestClient again;
    ASSERT_EQ(again.connect("127.0.0.1", port()).code, 220);
    again.command("USER alice");
    EXPECT_EQ(again.command("PASS secret").code, 530);
}

TEST_F(FTPHostileClientTest, LoginsToAnotherAccountBuyNoMoreGuesses) {
    std::filesystem::create_directories(dir.file("guest"));
    ASSERT_TRUE(engine.addUser("guest", "", dir.file("guest")));
    int answered = 0, refused = 0;
    for (int round = 0; round < 10; ++round) {
        FTPTestClient client;
        if (client.connect("127.0.0.1", port()).code == 421) {
            ++refused;
            continue;
        }
        client.command("USER alice");
        FTPReply guess = client.command("PASS " + std::to_string(1000 + round));
        ASSERT_EQ(guess.code, 530);
        ++answered;
        client.command("USER guest"); // a login without a password, at once
    }
    EXPECT_EQ(answered, 5);
    EXPECT_EQ(refused, 5);
}

TEST_F(FTPHostileClientTest, IdleConnectionsFromOneAddressLeaveRoomForOthers) {
    std::vector<std::unique_ptr<FTPTestClient>> idle;
    int greeted = 0, refused = 0;
    for (int i = 0; i < 20; ++i) {
        auto client = std::make_unique<FTPTestClient>();
        int code = client->connect("127.0.0.1", port()).code;
        greeted += code == 220;
        refused += code == 421;
        idle.push_back(std::move(client));
    }
    EXPECT_EQ(greeted, 8);
    EXPECT_EQ(refused, 12);
    // Another address is served as usual.
    FTPTestClient other;
    logIn(other, "127.0.0.2");
    EXPECT_EQ(other.command("PWD").code, 257);
    // Logged-in clients do not count against their address.
    ASSERT_EQ(idle[0]->command("USER alice").code, 331);
    ASSERT_EQ(idle[0]->command("PASS secret").code, 230);
    FTPTestClient next;
    EXPECT_EQ(next.connect("127.0.0.1", port()).code, 220);
}

TEST_F(FTPHostileClientTest, WhenFullTheLongestWaitingStrangerMakesRoom) {
    engine.setMaxClients(12);
    engine.setMaxClientsPerAddressBeforeLogin(4);
    FTPTestClient owner;
    logIn(owner, "127.0.0.9");
    // Three addresses hold the other eleven places with idle connections.
    std::vector<std::unique_ptr<FTPTestClient>> idle;
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 4 && idle.size() < 11; ++i) {
            idle.push_back(std::make_unique<FTPTestClient>());
            ASSERT_EQ(idle.back()->connect("127.0.0.1", port(), "127.0.0." + std::to_string(20 + a)).code, 220);
        }
    ASSERT_EQ(engine.clientCount(), 12u);
    // Newcomers still get in: the strangers that waited longest go, oldest first.
    std::vector<std::unique_ptr<FTPTestClient>> newcomers;
    for (int i = 0; i < 3; ++i) {
        newcomers.push_back(std::make_unique<FTPTestClient>());
        ASSERT_EQ(newcomers.back()->connect("127.0.0.1", port(), "127.0.0.30").code, 220) << i;
        EXPECT_TRUE(idle[std::size_t(i)]->waitClosed(5)) << i;
        newcomers.back()->command("USER alice");
        EXPECT_EQ(newcomers.back()->command("PASS secret").code, 230);
    }
    EXPECT_EQ(idle[3]->command("NOOP").code, 200) << "the younger ones stay";
    EXPECT_EQ(owner.command("PWD").code, 257) << "a logged-in client never gives way";
}

TEST_F(FTPHostileClientTest, WhatClientsMakeIsTheOwnersAlone) {
    writeFile(root + "/shared.jpg", "old");
    ::chmod((root + "/shared.jpg").c_str(), 0644);
    FTPTestClient client;
    logIn(client);
    ASSERT_EQ(client.command("MKD Holiday").code, 257);
    for (const std::string store : {"STOR Holiday/new.jpg", "STOR shared.jpg", "STOU unique.jpg"}) {
        SCOPED_TRACE(store);
        int data = client.openPassive();
        ASSERT_EQ(client.command(store).code, 150);
        FTPTestClient::writeAll(data, "bytes");
        EXPECT_EQ(client.read().code, 226);
    }
    using std::filesystem::perms;
    auto mode = [](const std::string& path) { return std::filesystem::status(path).permissions(); };
    EXPECT_EQ(mode(root + "/Holiday"), perms::owner_all);
    EXPECT_EQ(mode(root + "/Holiday/new.jpg"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(mode(root + "/shared.jpg"), perms::owner_read | perms::owner_write) << "replaced: owner-only too";
    EXPECT_EQ(mode(root + "/unique.jpg"), perms::owner_read | perms::owner_write);
}

namespace {

// A client in a process of its own: logs in, stores keep.jpg, sends 64 KiB and waits to be
// killed. "flood" also fills its control connection with commands the server does not read
// during the transfer, so its end reaches the server only long after the data's; "data-first"
// gives the data connection the lower descriptor, so it is closed first when the process dies.
constexpr const char* kKilledClient = R"PY(
import os, re, socket, sys
host, port, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
placeholder = os.open("/dev/null", os.O_RDONLY)
c = socket.create_connection((host, port))
f = c.makefile("rb")
def reply():
    line = f.readline()
    while line[3:4] == b"-":
        line = f.readline()
    return line
reply()
for line in (b"USER alice", b"PASS secret", b"TYPE I"):
    c.sendall(line + b"\r\n")
    reply()
c.sendall(b"EPSV\r\n")
data_port = int(re.search(rb"\|\|\|(\d+)\|", reply()).group(1))
d = socket.create_connection((host, data_port))
if mode == "data-first":
    os.dup2(d.fileno(), placeholder)
    d.close()
    d = socket.socket(fileno=placeholder)
c.sendall(b"STOR keep.jpg\r\n")
reply()
d.sendall(b"x" * 65536)
if mode == "flood":
    c.setblocking(False)
    try:
        while True:
            c.send(b"NOOP\r\n" * 1000)
    except BlockingIOError:
        pass
sys.stdout.write("ready\n")
sys.stdout.flush()
sys.stdin.read()
)PY";

} // namespace

TEST_F(FTPHostileClientTest, AStoreWhoseClientIsKilledKeepsTheOriginal) {
    const std::string script = dir.file("killed-client.py");
    writeFile(script, kKilledClient);
    for (const std::string mode : {"plain", "data-first", "flood"}) {
        SCOPED_TRACE(mode);
        writeFile(root + "/keep.jpg", "old photo");
        takeEvents();
        int toChild[2], fromChild[2];
        ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
        const std::string portText = std::to_string(port());
        const char* python = testsupport::python3();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) { // only what is safe between fork and exec in a process with threads
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::execlp(python, python, script.c_str(), "127.0.0.1", portText.c_str(), mode.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        char ready[6] = {};
        EXPECT_EQ(::read(fromChild[0], ready, 6), 6);
        EXPECT_EQ(std::string(ready, 6), "ready\n");
        // Until the server has what was sent, then the client dies.
        auto received = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(root))
                if (entry.path().filename().string().rfind(".upload-", 0) == 0 && entry.file_size() == 65536)
                    return true;
            return false;
        };
        while (!received())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(received());
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ASSERT_TRUE(waitUntilNoClients());
        EXPECT_EQ(readFile(root + "/keep.jpg"), "old photo");
        EXPECT_EQ(rootNames(), std::vector<std::string>{"keep.jpg"});
        EXPECT_FALSE(uploadFinished());
    }
}
