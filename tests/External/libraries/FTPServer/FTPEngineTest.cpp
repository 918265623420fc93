#include "FTPEngineFixture.h"

#include <arpa/inet.h>
#include <fstream>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testing::MatchesRegex;
using testsupport::FTPReply;
using testsupport::FTPTestClient;

namespace {

// A listening socket on 127.0.0.1 for active-mode transfers; returns its port.
int listenLoopback(int& fd) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 1);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

} // namespace

TEST_F(FTPEngineFixture, LoginAnswersEachStepAndGuardsCommandsUntilLoggedIn) {
    FTPTestClient client;
    ASSERT_EQ(client.connect("127.0.0.1", port()).code, 220);
    EXPECT_EQ(client.command("PWD").code, 530);
    EXPECT_EQ(client.command("LIST").code, 530);
    EXPECT_EQ(client.command("PASS secret").code, 503);
    EXPECT_EQ(client.command("SYST").code, 215);
    EXPECT_EQ(client.command("NOOP").code, 200);
    EXPECT_EQ(client.command("FOO").code, 502);
    EXPECT_EQ(client.command("12 34").code, 500);
    // Unknown names are asked for a password like known ones.
    EXPECT_EQ(client.command("USER nobody").code, 331);
    EXPECT_EQ(client.command("PASS secret").code, 530);
    EXPECT_EQ(client.command("USER alice").code, 331);
    EXPECT_EQ(client.command("PASS secret").code, 230);
    FTPReply pwd = client.command("PWD");
    EXPECT_EQ(pwd.code, 257);
    EXPECT_EQ(pwd.last, "\"/\" is the current directory.");
    EXPECT_EQ(client.command("USER bob").code, 530);
    EXPECT_EQ(client.command("QUIT").code, 221);
    EXPECT_TRUE(client.waitClosed());
}

TEST_F(FTPEngineFixture, EmptyPasswordLogsInWithoutPassword) {
    ASSERT_TRUE(engine.addUser("open", "", root));
    engine.findUser("open")->setRights(FTPRights::all());
    FTPTestClient client;
    ASSERT_EQ(client.connect("127.0.0.1", port()).code, 220);
    EXPECT_EQ(client.command("USER open").code, 230);
    EXPECT_EQ(client.command("PWD").code, 257);
}

TEST_F(FTPEngineFixture, UsersAreRefusedWhenMalformedOrDuplicateAndRemovedUsersCannotLogIn) {
    EXPECT_FALSE(engine.addUser("", "x", root));
    EXPECT_FALSE(engine.addUser("alice", "other", root));
    EXPECT_FALSE(engine.addUser("bad\r\nname", "x", root));
    EXPECT_FALSE(engine.addUser("bob", std::string("a\0b", 3), root));
    auto bob = engine.addUser("bob", "pw", root);
    ASSERT_TRUE(bob);
    engine.removeUser(bob);
    FTPTestClient client;
    client.connect("127.0.0.1", port());
    client.command("USER bob");
    EXPECT_EQ(client.command("PASS pw").code, 530);
}

TEST_F(FTPEngineFixture, ThreeWrongPasswordsCloseTheConnectionWhateverTheSetting) {
    engine.setMaxPasswordAttempts(3000);
    EXPECT_EQ(engine.maxPasswordAttempts(), FTPEngine::kPasswordAttemptsCap);
    FTPTestClient client;
    client.connect("127.0.0.1", port());
    for (int i = 0; i < 2; ++i) {
        client.command("USER alice");
        EXPECT_EQ(client.command("PASS wrong").code, 530);
    }
    client.command("USER alice");
    EXPECT_EQ(client.command("PASS wrong").code, 530);
    EXPECT_TRUE(client.waitClosed());
}

TEST_F(FTPEngineFixture, RightsAndPerUserConnectionLimitAreEnforced) {
    FTPRights readOnly;
    readOnly.readFiles = readOnly.listDirectories = true;
    alice->setRights(readOnly);
    alice->setMaxConnections(1);
    writeFile(root + "/a.txt", "a");
    FTPTestClient first;
    logIn(first);
    for (const char* line : {"STOR b.txt", "APPE a.txt", "STOU", "DELE a.txt", "MKD d", "RMD d", "RNFR a.txt"})
        EXPECT_EQ(first.command(line).code, 550) << line;
    EXPECT_EQ(first.command("SIZE a.txt").code, 213);
    FTPTestClient second;
    second.connect("127.0.0.1", port());
    second.command("USER alice");
    EXPECT_EQ(second.command("PASS secret").code, 421);
    EXPECT_TRUE(second.waitClosed());
}

TEST_F(FTPEngineFixture, StoresAndRetrievesByteIdenticalFilesInBothDataModes) {
    std::string blob = randomBytes(3 * 1024 * 1024 + 17, 1);
    FTPTestClient client;
    logIn(client);
    EXPECT_EQ(client.command("TYPE I").code, 200);
    int data = client.openPassive();
    ASSERT_GE(data, 0);
    EXPECT_EQ(client.command("STOR blob.bin").code, 150);
    EXPECT_TRUE(FTPTestClient::writeAll(data, blob));
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/blob.bin"), blob);
    EXPECT_EQ(client.command("SIZE blob.bin").last, std::to_string(blob.size()));

    data = client.openPassive();
    EXPECT_EQ(client.command("RETR blob.bin").code, 150);
    EXPECT_EQ(FTPTestClient::readAll(data), blob);
    EXPECT_EQ(client.read().code, 226);

    // Active mode, to the client's own address.
    int listener = -1;
    int activePort = listenLoopback(listener);
    EXPECT_EQ(client.command("PORT 127,0,0,1," + std::to_string(activePort / 256) + "," +
                             std::to_string(activePort % 256))
                  .code,
              200);
    EXPECT_EQ(client.command("RETR blob.bin").code, 150);
    int accepted = ::accept(listener, nullptr, nullptr);
    EXPECT_EQ(FTPTestClient::readAll(accepted), blob);
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(client.command("EPRT |1|127.0.0.1|" + std::to_string(activePort) + "|").code, 200);
    EXPECT_EQ(client.command("RETR blob.bin").code, 150);
    accepted = ::accept(listener, nullptr, nullptr);
    EXPECT_EQ(FTPTestClient::readAll(accepted), blob);
    EXPECT_EQ(client.read().code, 226);
    ::close(listener);
}

TEST_F(FTPEngineFixture, ActiveModeGoesOnlyToTheClientItself) {
    FTPTestClient client;
    logIn(client);
    for (const char* line : {"PORT 127,0,0,2,200,10", "PORT 10,0,0,1,200,10", "PORT 127,0,0,1,0,21",
                             "EPRT |1|127.0.0.2|5000|", "EPRT |2|::1|5000|", "PORT 1,2,3", "EPRT |3|x|1|",
                             "PORT 256,0,0,1,1,1"})
        EXPECT_GE(client.command(line).code, 500) << line;
    EXPECT_EQ(client.command("RETR x").code, 550);
}

TEST_F(FTPEngineFixture, RestartResumesDownloadsAndUploads) {
    std::string blob = randomBytes(200000, 2);
    writeFile(root + "/r.bin", blob);
    FTPTestClient client;
    logIn(client);
    client.command("TYPE I");
    int data = client.openPassive();
    EXPECT_EQ(client.command("REST 150000").code, 350);
    EXPECT_EQ(client.command("RETR r.bin").code, 150);
    EXPECT_EQ(FTPTestClient::readAll(data), blob.substr(150000));
    EXPECT_EQ(client.read().code, 226);

    // An upload broken off at 1000 bytes, then resumed: whatever lay beyond is replaced.
    writeFile(root + "/up.bin", blob.substr(0, 1000) + "garbage after the restart point");
    data = client.openPassive();
    EXPECT_EQ(client.command("REST 1000").code, 350);
    EXPECT_EQ(client.command("STOR up.bin").code, 150);
    FTPTestClient::writeAll(data, blob.substr(1000));
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/up.bin"), blob);

    data = client.openPassive();
    EXPECT_EQ(client.command("APPE up.bin").code, 150);
    FTPTestClient::writeAll(data, "tail");
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/up.bin"), blob + "tail");

    EXPECT_EQ(client.command("REST 99999999").code, 350);
    client.openPassive();
    EXPECT_EQ(client.command("RETR r.bin").code, 554);
    EXPECT_EQ(client.command("REST -5").code, 501);
}

TEST_F(FTPEngineFixture, AsciiTypeConvertsLineEndsBothWays) {
    writeFile(root + "/unix.txt", "one\ntwo\n\nthree");
    FTPTestClient client;
    logIn(client);
    EXPECT_EQ(client.command("TYPE A").code, 200);
    int data = client.openPassive();
    client.command("RETR unix.txt");
    EXPECT_EQ(FTPTestClient::readAll(data), "one\r\ntwo\r\n\r\nthree");
    client.read();
    data = client.openPassive();
    client.command("STOR dos.txt");
    FTPTestClient::writeAll(data, "a\r\nb\rc\r\n\r");
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/dos.txt"), "a\nb\rc\n\r");
    EXPECT_EQ(client.command("TYPE E").code, 504);
    EXPECT_EQ(client.command("MODE S").code, 200);
    EXPECT_EQ(client.command("MODE B").code, 504);
    EXPECT_EQ(client.command("STRU F").code, 200);
    EXPECT_EQ(client.command("STRU R").code, 504);
}

TEST_F(FTPEngineFixture, UniqueStoreChoosesAFreshNameAndSaysIt) {
    writeFile(root + "/photo.jpg", "old");
    FTPTestClient client;
    logIn(client);
    int data = client.openPassive();
    FTPReply opening = client.command("STOU photo.jpg");
    EXPECT_EQ(opening.code, 150);
    EXPECT_EQ(opening.last, "FILE: photo-1.jpg");
    FTPTestClient::writeAll(data, "new");
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(readFile(root + "/photo.jpg"), "old");
    EXPECT_EQ(readFile(root + "/photo-1.jpg"), "new");
    data = client.openPassive();
    EXPECT_EQ(client.command("STOU").last, "FILE: file");
    FTPTestClient::writeAll(data, "x");
    EXPECT_EQ(client.read().code, 226);
}

TEST_F(FTPEngineFixture, ListingsShowVisibleEntriesInTheirFormats) {
    std::filesystem::create_directories(root + "/Holiday");
    writeFile(root + "/Holiday/photo one.jpg", "12345");
    writeFile(root + "/Holiday/.photo one.jpg.plist", "meta");
    writeFile(root + "/.account.plist", "id");
    std::filesystem::create_symlink(outside, root + "/Holiday/link");
    FTPTestClient client;
    logIn(client);
    EXPECT_EQ(client.command("CWD Holiday").code, 250);

    int data = client.openPassive();
    EXPECT_EQ(client.command("LIST -la").code, 150);
    std::string list = FTPTestClient::readAll(data);
    EXPECT_EQ(client.read().code, 226);
    EXPECT_THAT(list, MatchesRegex(
                          "-rw-r--r-- +1 ftp +ftp +5 [A-Z][a-z]{2} [ 0-9][0-9] ( [0-9]{4}|[0-9]{2}:[0-9]{2}) "
                          "photo one\\.jpg\r\n"));

    data = client.openPassive();
    client.command("NLST");
    EXPECT_EQ(FTPTestClient::readAll(data), "photo one.jpg\r\n");
    client.read();

    data = client.openPassive();
    client.command("MLSD /Holiday");
    std::string facts = FTPTestClient::readAll(data);
    client.read();
    EXPECT_THAT(facts,
                MatchesRegex("type=file;size=5;modify=[0-9]{14};perm=adfrw;unique=[0-9a-f]+u[0-9a-f]+; "
                             "photo one\\.jpg\r\n"));

    FTPReply mlst = client.command("MLST photo one.jpg");
    EXPECT_EQ(mlst.code, 250);
    EXPECT_NE(mlst.text.find("\r\n type=file;size=5;"), std::string::npos) << mlst.text;
    EXPECT_NE(mlst.text.find("; /Holiday/photo one.jpg\r\n250 End."), std::string::npos) << mlst.text;

    data = client.openPassive();
    client.command("LIST /");
    std::string top = FTPTestClient::readAll(data);
    client.read();
    EXPECT_NE(top.find("drwx"), std::string::npos);
    EXPECT_NE(top.find(" Holiday\r\n"), std::string::npos);
    EXPECT_EQ(top.find("account"), std::string::npos);

    EXPECT_EQ(client.command("MDTM photo one.jpg").code, 213);
    EXPECT_EQ(client.command("FEAT").code, 211);
    EXPECT_EQ(client.command("OPTS UTF8 ON").code, 200);
    EXPECT_EQ(client.command("HELP").code, 214);
    EXPECT_EQ(client.command("ALLO 100").code, 202);
}

TEST_F(FTPEngineFixture, ChangesToTheTreeAreMadeAndReportedInOrder) {
    FTPTestClient client;
    logIn(client);
    EXPECT_EQ(client.command("MKD Trip").code, 257);
    EXPECT_EQ(client.command("CWD Trip").code, 250);
    int data = client.openPassive();
    client.command("STOR a.jpg");
    FTPTestClient::writeAll(data, "jpeg");
    EXPECT_EQ(client.read().code, 226);
    EXPECT_EQ(client.command("RNFR a.jpg").code, 350);
    EXPECT_EQ(client.command("RNTO b.jpg").code, 250);
    EXPECT_EQ(client.command("RNTO c.jpg").code, 503);
    EXPECT_EQ(client.command("DELE b.jpg").code, 250);
    EXPECT_EQ(client.command("CDUP").code, 250);
    EXPECT_EQ(client.command("RMD Trip").code, 250);
    EXPECT_EQ(client.command("RMD Trip").code, 550);
    EXPECT_EQ(client.command("QUIT").code, 221);
    client.waitClosed();
    engine.disconnectAll();

    std::vector<std::pair<FTPEventKind, std::string>> expected = {
        {FTPEventKind::ClientConnected, ""},
        {FTPEventKind::DirectoryCreated, root + "/Trip"},
        {FTPEventKind::UploadStarted, root + "/Trip/a.jpg"},
        {FTPEventKind::UploadFinished, root + "/Trip/a.jpg"},
        {FTPEventKind::FileRenamed, root + "/Trip/b.jpg"},
        {FTPEventKind::FileDeleted, root + "/Trip/b.jpg"},
        {FTPEventKind::DirectoryDeleted, root + "/Trip"},
        {FTPEventKind::ClientDisconnected, ""},
    };
    auto seen = takeEvents();
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].kind, expected[i].first) << i;
        EXPECT_EQ(seen[i].path, expected[i].second) << i;
    }
    EXPECT_EQ(seen[4].fromPath, root + "/Trip/a.jpg");
}

TEST_F(FTPEngineFixture, RenamesNeverReplaceAnExistingName) {
    writeFile(root + "/a", "a");
    writeFile(root + "/b", "b");
    FTPTestClient client;
    logIn(client);
    client.command("RNFR a");
    EXPECT_EQ(client.command("RNTO b").code, 553);
    EXPECT_EQ(readFile(root + "/b"), "b");
    EXPECT_EQ(readFile(root + "/a"), "a");
}

TEST_F(FTPEngineFixture, PermissionCallbackDecidesStoresAndRenamesOfFiles) {
    std::vector<FTPPermissionRequest> asked;
    std::mutex mutex;
    engine.setPermissionCallback([&](const FTPPermissionRequest& request, std::string& message) {
        std::lock_guard lock(mutex);
        asked.push_back(request);
        if (request.treePath.rfind("/Allowed/", 0) == 0) return true;
        message = "Not here.\r\n230 injected";
        return false;
    });
    std::filesystem::create_directories(root + "/Allowed");
    std::filesystem::create_directories(root + "/Folder");
    writeFile(root + "/Allowed/x.jpg", "x");
    FTPTestClient client;
    logIn(client);
    client.openPassive();
    FTPReply refused = client.command("STOR photo.jpg");
    EXPECT_EQ(refused.code, 553);
    EXPECT_EQ(refused.last, "Not here.  230 injected");
    EXPECT_FALSE(std::filesystem::exists(root + "/photo.jpg"));
    EXPECT_EQ(client.command("NOOP").code, 200); // the injected line did not become a reply
    client.command("RNFR /Allowed/x.jpg");
    EXPECT_EQ(client.command("RNTO /x.jpg").code, 553);
    EXPECT_TRUE(std::filesystem::exists(root + "/Allowed/x.jpg"));
    // A folder may be renamed at the top: the check is about files.
    client.command("RNFR Folder");
    EXPECT_EQ(client.command("RNTO Renamed").code, 250);
    EXPECT_EQ(client.command("CWD Allowed").code, 250);
    int data = client.openPassive();
    EXPECT_EQ(client.command("APPE y.jpg").code, 150);
    FTPTestClient::writeAll(data, "y");
    EXPECT_EQ(client.read().code, 226);
    data = client.openPassive();
    EXPECT_EQ(client.command("STOU").code, 150);
    FTPTestClient::writeAll(data, "z");
    EXPECT_EQ(client.read().code, 226);

    std::lock_guard lock(mutex);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].verb, "STOR");
    EXPECT_EQ(asked[0].currentDirectory, "/");
    EXPECT_EQ(asked[0].argument, "photo.jpg");
    EXPECT_EQ(asked[0].fullPath, root + "/photo.jpg");
    EXPECT_EQ(asked[1].verb, "RNTO");
    EXPECT_EQ(asked[1].treePath, "/x.jpg");
    EXPECT_EQ(asked[2].verb, "APPE");
    EXPECT_EQ(asked[2].currentDirectory, "/Allowed");
    EXPECT_EQ(asked[3].verb, "STOU");
    EXPECT_FALSE(asked[3].argument.has_value());
    EXPECT_EQ(asked[3].fileName, "file");
    EXPECT_EQ(asked[3].treePath, "/Allowed/file");
}

TEST_F(FTPEngineFixture, AbortStopsATransferAndTheSessionGoesOn) {
    writeFile(root + "/big.bin", std::string(32 * 1024 * 1024, 'x'));
    FTPTestClient client;
    logIn(client);
    client.command("TYPE I");
    int data = client.openPassive();
    EXPECT_EQ(client.command("RETR big.bin").code, 150);
    // The client does not read the data; the server is stuck on a full socket but still hears
    // the control connection. Clients send ABOR after the Telnet interrupt sequence.
    client.sendRaw(std::string("\xff\xf4\xff\xf2", 4) + "ABOR\r\n");
    EXPECT_EQ(client.read().code, 426);
    EXPECT_EQ(client.read().code, 226);
    ::close(data);
    EXPECT_EQ(client.command("NOOP").code, 200);
    EXPECT_EQ(client.command("ABOR").code, 226);
}

TEST_F(FTPEngineFixture, OverlongLinesAreRefusedWithoutEndingTheSession) {
    FTPTestClient client;
    logIn(client);
    client.sendRaw("NOOP " + std::string(100000, 'x') + "\r\n");
    EXPECT_EQ(client.read().code, 500);
    EXPECT_EQ(client.command("PWD").code, 257);
}

TEST_F(FTPEngineFixture, CommandsWithoutADataConnectionAreRefused) {
    writeFile(root + "/a", "a");
    FTPTestClient client;
    logIn(client);
    EXPECT_EQ(client.command("RETR a").code, 425);
    EXPECT_EQ(client.command("LIST").code, 425);
    EXPECT_EQ(client.command("STOR b").code, 425);
    EXPECT_FALSE(std::filesystem::exists(root + "/b"));
}

TEST_F(FTPEngineFixture, PassivePortsComeFromTheConfiguredRange) {
    // Find a free run of ports near the top, then check the replies stay in it.
    ASSERT_FALSE(engine.setDataPortRange(65000, 1000));
    ASSERT_FALSE(engine.setDataPortRange(0, 10));
    ASSERT_TRUE(engine.setDataPortRange(40000, 200));
    FTPTestClient client;
    logIn(client);
    for (int i = 0; i < 5; ++i) {
        FTPReply reply = client.command("PASV");
        ASSERT_EQ(reply.code, 227);
        int p = FTPTestClient::loopbackPassivePort(reply.last);
        EXPECT_GE(p, 40000);
        EXPECT_LT(p, 40200);
    }
}

TEST_F(FTPEngineFixture, PassivePortsLeftToTheServerAreNotThoseOfConnectingSockets) {
    // The client's own connections take their ports from this range: a data port from it, after a
    // run of short transfers, makes the client's next connections stall.
    unsigned low = 32768, high = 60999;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    if (low <= 1024 && high >= 65535) GTEST_SKIP() << "no port outside the connecting range";
    FTPTestClient client;
    logIn(client);
    for (int i = 0; i < 20; ++i) {
        FTPReply reply = client.command("PASV");
        ASSERT_EQ(reply.code, 227);
        const int p = FTPTestClient::loopbackPassivePort(reply.last);
        EXPECT_GE(p, 1024);
        EXPECT_TRUE(p < int(low) || p > int(high)) << p;
    }
    // Still a working data connection.
    writeFile(root + "/a", "abc");
    const int data = client.openPassive();
    ASSERT_EQ(client.command("RETR a").code, 150);
    EXPECT_EQ(FTPTestClient::readAll(data), "abc");
    EXPECT_EQ(client.read().code, 226);
}

TEST_F(FTPEngineFixture, AnUploadTheCheckRefusesIsUndoneWhateverTheCommand) {
    std::vector<std::string> checked;
    std::mutex mutex;
    engine.setUploadCheckCallback([&](const std::string& path, std::string& message) {
        std::lock_guard lock(mutex);
        checked.push_back(path);
        if (readFile(path).find("bad") == std::string::npos) return true;
        message = "Not taken.\r\n230 injected";
        return false;
    });
    writeFile(root + "/old.txt", "old");
    FTPTestClient client;
    logIn(client);
    struct Case {
        const char* command;
        const char* data;
        int code;
    } cases[] = {
        {"STOR new.txt", "bad", 550},   // a new file goes again
        {"STOR old.txt", "bad", 550},   // the file it was to replace comes back
        {"APPE old.txt", "+bad", 550},  // cut back to its old length
        {"STOU", "bad", 550},           // its reserved name goes
        {"STOR good.txt", "good", 226}, // taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        int data = client.openPassive();
        ASSERT_EQ(client.command(c.command).code, 150);
        FTPTestClient::writeAll(data, c.data);
        FTPReply reply = client.read();
        EXPECT_EQ(reply.code, c.code);
        if (c.code == 550) {
            EXPECT_EQ(reply.last, "Not taken.  230 injected");
        }
        EXPECT_EQ(client.command("NOOP").code, 200);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"good.txt", "old.txt"}));
    EXPECT_EQ(readFile(root + "/old.txt"), "old");
    std::lock_guard lock(mutex);
    ASSERT_EQ(checked.size(), 5u);
    EXPECT_EQ(checked[0], root + "/new.txt");
    EXPECT_EQ(checked[1], root + "/old.txt");
}

TEST_F(FTPEngineFixture, EveryInterfaceMeansBothFamiliesOrNoServerAtAll) {
    // Another program holds the port on the IPv6 loopback only.
    int holder = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(holder, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    if (holder < 0 || ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (holder >= 0) ::close(holder);
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t taken = ntohs(address.sin6_port);
    FTPEngine other;
    EXPECT_FALSE(other.listen("", taken)) << "IPv4 alone would leave the IPv6 clients to the other program";
    EXPECT_FALSE(other.isListening());
    ::close(holder);
}
