#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/NetServiceBrowser.h"

#include "Platform/Foundation/RunLoop.h"

#include "support/ChildEnvironment.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/ScopedServiceRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

using fnd::NetService;
using fnd::NetServiceBrowser;
using fnd::NetServiceError;

namespace {

constexpr const char* kChildEnv = "TAMBLOR_NETSERVICE_CHILD";

struct ServiceEvents : fnd::NetServiceDelegate {
    int published = 0, stopped = 0, resolved = 0;
    std::optional<NetServiceError> notPublished, notResolved;
    void netServiceDidPublish(NetService&) override { ++published; }
    void netServiceDidNotPublish(NetService&, NetServiceError e) override { notPublished = e; }
    void netServiceDidResolveAddress(NetService&) override { ++resolved; }
    void netServiceDidNotResolve(NetService&, NetServiceError e) override { notResolved = e; }
    void netServiceDidStop(NetService&) override { ++stopped; }
};

struct BrowserEvents : fnd::NetServiceBrowserDelegate {
    std::map<std::string, std::shared_ptr<NetService>> present; // by name
    std::vector<std::string> log;                                // "+name" / "-name"
    bool lastMoreComing = false;
    int stops = 0;
    void netServiceBrowserDidFindService(NetServiceBrowser&, std::shared_ptr<NetService> s, bool more) override {
        log.push_back("+" + s->name());
        present[s->name()] = s;
        lastMoreComing = more;
    }
    void netServiceBrowserDidRemoveService(NetServiceBrowser&, std::shared_ptr<NetService> s, bool more) override {
        log.push_back("-" + s->name());
        present.erase(s->name());
        lastMoreComing = more;
    }
    void netServiceBrowserDidStopSearch(NetServiceBrowser&) override { ++stops; }
};

bool runUntil(const std::function<bool()>& done) {
    return testsupport::turnMainLoopUntil(done);
}

class NetServiceTest : public ::testing::Test {
protected:

    std::shared_ptr<NetServiceBrowser> browse(const std::string& type, const std::shared_ptr<BrowserEvents>& events) {
        auto browser = NetServiceBrowser::make();
        browser->setDelegate(events);
        browser->searchForServicesOfType(type, "local.");
        return browser;
    }

    testsupport::ScopedServiceRegistry registry_;
};

TEST_F(NetServiceTest, PublishedServicesAreFoundByTypeWithTheirDetailsAndGoAwayOnStop) {
    auto events = std::make_shared<ServiceEvents>();
    auto ftp = NetService::make("local.", "_ftp._tcp.", "Tamblor 2", 2121);
    ftp->setDelegate(events);
    ASSERT_TRUE(ftp->setTXTRecordData(fnd::Data{3, 'a', '=', 'b'}));
    ftp->publish();
    auto media = NetService::make("", "_pellomar._tcp", "Living room", 32400); // domain and dots filled in
    media->publish();
    ASSERT_TRUE(runUntil([&] { return events->published == 1; }));
    EXPECT_FALSE(events->notPublished);

    auto ftpSeen = std::make_shared<BrowserEvents>();
    auto mediaSeen = std::make_shared<BrowserEvents>();
    auto ftpBrowser = browse("_ftp._tcp.", ftpSeen);
    auto mediaBrowser = browse("_pellomar._tcp.", mediaSeen);
    ASSERT_TRUE(runUntil([&] { return ftpSeen->present.size() == 1 && mediaSeen->present.size() == 1; }));

    const auto& found = ftpSeen->present.at("Tamblor 2");
    EXPECT_EQ(found->type(), "_ftp._tcp.");
    EXPECT_EQ(found->domain(), "local.");
    EXPECT_EQ(found->port(), 2121);
    EXPECT_EQ(found->TXTRecordData(), (fnd::Data{3, 'a', '=', 'b'}));
    EXPECT_FALSE(ftpSeen->lastMoreComing);
    const auto& other = mediaSeen->present.at("Living room");
    EXPECT_EQ(other->type(), "_pellomar._tcp.");
    EXPECT_EQ(other->port(), 32400);

    ftp->stop();
    ASSERT_TRUE(runUntil([&] { return ftpSeen->present.empty() && events->stopped == 1; }));
    EXPECT_EQ(ftpSeen->log, (std::vector<std::string>{"+Tamblor 2", "-Tamblor 2"}));
    // The other type's browser never heard of the FTP service at all.
    EXPECT_EQ(mediaSeen->log, (std::vector<std::string>{"+Living room"}));

    mediaBrowser->stop();
    ASSERT_TRUE(runUntil([&] { return mediaSeen->stops == 1; }));
    EXPECT_FALSE(mediaBrowser->isSearching());
}

TEST_F(NetServiceTest, ServicesPublishedBeforeTheSearchArriveTogetherWithMoreComing) {
    std::vector<std::shared_ptr<NetService>> services;
    for (const char* name : {"One", "Two", "Three"}) {
        services.push_back(NetService::make("local.", "_ftp._tcp.", name, 21));
        services.back()->publish();
    }
    auto seen = std::make_shared<BrowserEvents>();
    std::vector<bool> more;
    struct Recorder : BrowserEvents {
        std::vector<bool>* more;
        void netServiceBrowserDidFindService(NetServiceBrowser& b, std::shared_ptr<NetService> s, bool m) override {
            more->push_back(m);
            BrowserEvents::netServiceBrowserDidFindService(b, s, m);
        }
    };
    auto recorder = std::make_shared<Recorder>();
    recorder->more = &more;
    auto browser = browse("_ftp._tcp.", recorder);
    ASSERT_TRUE(runUntil([&] { return recorder->present.size() == 3; }));
    EXPECT_EQ(more, (std::vector<bool>{true, true, false}));
}

TEST_F(NetServiceTest, ATakenNameIsRenamedAndAStoppedNameIsFreeAgain) {
    auto first = NetService::make("local.", "_ftp._tcp.", "Tamblor", 2121);
    auto second = NetService::make("local.", "_ftp._tcp.", "Tamblor", 2122);
    auto third = NetService::make("local.", "_ftp._tcp.", "Tamblor", 2123);
    auto otherType = NetService::make("local.", "_pellomar._tcp.", "Tamblor", 2124);
    for (auto& s : {first, second, third, otherType}) s->publish();
    EXPECT_EQ(first->name(), "Tamblor");
    EXPECT_EQ(second->name(), "Tamblor (2)");
    EXPECT_EQ(third->name(), "Tamblor (3)");
    EXPECT_EQ(otherType->name(), "Tamblor"); // names are per type

    auto seen = std::make_shared<BrowserEvents>();
    auto browser = browse("_ftp._tcp.", seen);
    ASSERT_TRUE(runUntil([&] { return seen->present.size() == 3; }));
    EXPECT_EQ(seen->present.at("Tamblor (2)")->port(), 2122);

    first->stop();
    auto again = NetService::make("local.", "_ftp._tcp.", "Tamblor", 2125);
    again->publish();
    EXPECT_EQ(again->name(), "Tamblor");
    ASSERT_TRUE(runUntil([&] { return seen->present.count("Tamblor") && seen->present.at("Tamblor")->port() == 2125; }));
}

TEST_F(NetServiceTest, BadArgumentsAndDoublePublishAreRefused) {
    struct Case {
        std::string type, name;
        int port;
    };
    for (const Case& c : {Case{"ftp._tcp.", "x", 21}, Case{"_ftp._tcp.", "", 21}, Case{"_ftp._tcp.", "x", -1},
                          Case{"_ftp._tcp.", "x", 70000}}) {
        auto events = std::make_shared<ServiceEvents>();
        auto s = NetService::make("local.", c.type, c.name, c.port);
        s->setDelegate(events);
        s->publish();
        ASSERT_TRUE(runUntil([&] { return events->notPublished.has_value(); })) << c.type << "/" << c.name;
        EXPECT_EQ(*events->notPublished, NetServiceError::BadArgument);
        EXPECT_EQ(events->published, 0);
    }
    auto events = std::make_shared<ServiceEvents>();
    auto s = NetService::make("local.", "_ftp._tcp.", "x", 21);
    s->setDelegate(events);
    s->publish();
    s->publish();
    ASSERT_TRUE(runUntil([&] { return events->published == 1 && events->notPublished; }));
    EXPECT_EQ(*events->notPublished, NetServiceError::ActivityInProgress);
}

TEST_F(NetServiceTest, ResolveGivesLoopbackAndThePort) {
    auto published = NetService::make("local.", "_pellomar._tcp.", "Den", 32400);
    published->publish();

    auto events = std::make_shared<ServiceEvents>();
    auto target = NetService::make("local.", "_pellomar._tcp.", "Den");
    target->setDelegate(events);
    target->resolveWithTimeout(1.0);
    EXPECT_EQ(events->resolved, 0); // never inside the call
    ASSERT_TRUE(runUntil([&] { return events->resolved == 1; }));
    EXPECT_EQ(target->port(), 32400);
    EXPECT_EQ(target->hostName(), "localhost");
    ASSERT_EQ(target->addresses().size(), 1u);
    ASSERT_EQ(target->addresses()[0].size(), sizeof(sockaddr_in));
    sockaddr_in address;
    std::memcpy(&address, target->addresses()[0].data(), sizeof address);
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(ntohs(address.sin_port), 32400);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), INADDR_LOOPBACK);
}

TEST_F(NetServiceTest, ResolvingAnAbsentServiceTimesOutOnTheClock) {
    testsupport::ManualClock clock;
    auto events = std::make_shared<ServiceEvents>();
    auto target = NetService::make("local.", "_pellomar._tcp.", "Nobody");
    target->setDelegate(events);
    target->resolveWithTimeout(1.0);
    clock.advance(0.9);
    EXPECT_FALSE(events->notResolved);
    // Published inside the window: still found before the time-out.
    auto late = NetService::make("local.", "_pellomar._tcp.", "Late", 1234);
    late->publish();
    auto lateEvents = std::make_shared<ServiceEvents>();
    auto lateTarget = NetService::make("local.", "_pellomar._tcp.", "Late");
    lateTarget->setDelegate(lateEvents);
    lateTarget->resolveWithTimeout(1.0);
    clock.advance(0.2);
    ASSERT_TRUE(events->notResolved);
    EXPECT_EQ(*events->notResolved, NetServiceError::Timeout);
    EXPECT_EQ(events->resolved, 0);
    EXPECT_EQ(lateEvents->resolved, 1);
    EXPECT_EQ(lateTarget->port(), 1234);
    clock.advance(5);
    EXPECT_EQ(events->resolved + lateEvents->resolved, 1); // each answered once
}

// Runs only as the child of the test below: publishes, says so on descriptor 3, and dies without
// stopping when its stdin closes.
TEST(NetServiceChild, PublishAndDieWhenToldTo) {
    if (!std::getenv(kChildEnv)) GTEST_SKIP() << "only run by NetServiceTest as a separate process";
    auto s = NetService::make("local.", "_pellomar._tcp.", "Other process", 4321);
    s->publish();
    const char ready = s->name() == "Other process" ? 'r' : 'x';
    [[maybe_unused]] auto n = ::write(3, &ready, 1);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    ::_exit(0);
}

TEST_F(NetServiceTest, AServiceOfAnotherProcessIsFoundAndGoesAwayWhenThatProcessDies) {
    // The child dies without cleaning up: what it makes goes in a folder this test removes.
    testsupport::TempDir childTmp;
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    testsupport::ChildEnvironment environment; // the registry this test set, for one
    environment.set(kChildEnv, "1");
    environment.set("TAMBLOR_TEST_TMP", childTmp.path().string());
    char** envp = environment.data();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 3);
        // Only the copies above may stay open, or the child would never see its stdin end.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            if (fd > 3) ::close(fd);
        ::execle("/proc/self/exe", "child", "--gtest_filter=NetServiceChild.*", static_cast<char*>(nullptr), envp);
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char ready = 0;
    ASSERT_EQ(::read(fromChild[0], &ready, 1), 1);
    ::close(fromChild[0]);
    EXPECT_EQ(ready, 'r');

    auto seen = std::make_shared<BrowserEvents>();
    auto browser = browse("_pellomar._tcp.", seen);
    const bool found = runUntil([&] { return seen->present.count("Other process") == 1; });
    ::close(toChild[1]); // the child exits without withdrawing its service
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(found);
    EXPECT_EQ(seen->present.at("Other process")->port(), 4321);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(runUntil([&] { return seen->present.empty(); }));
    // Its leftover record does not hold the name.
    auto mine = NetService::make("local.", "_pellomar._tcp.", "Other process", 5555);
    mine->publish();
    EXPECT_EQ(mine->name(), "Other process");
    ASSERT_TRUE(runUntil([&] { return seen->present.count("Other process") == 1; }));
    EXPECT_EQ(seen->present.at("Other process")->port(), 5555);
}

} // namespace
