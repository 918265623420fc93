#include "FindingFixture.h"

#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Environment.h"

#include <algorithm>
#include <thread>

namespace {

using Misbehaviour = fakepellomar::PellomarServer::Misbehaviour;
using S = InterfaceEngine::InterfaceStatus;
using Statuses = std::vector<int>;

class ConnectionEngine : public testsupport::FindingFixture {
protected:
    static std::shared_ptr<ServerHost> hostOf(const PellomarServer& server, const std::string& name = "Den") {
        return std::make_shared<ServerHost>("127.0.0.1", name, server.port());
    }
    // Connected, and the session ping's first round (its announce and root listing) is over.
    bool connectedAndPinged() {
        return waitFor([&] { return lastPosted(S::kInterfaceStatusConnected) && engine().rootFolder()->subItems(); });
    }
    // The port of a server that has stopped.
    int deadPort() const {
        PellomarServer gone(fakeOptions());
        return gone.port();
    }
    static void offMain(const std::function<void()>& work) { testsupport::runOffMain(work); }
    void useLookup(const PellomarServer& server) {
        fnd::environment::set("TAMBLOR_INFO_PellomarLookupHost", ("http://127.0.0.1:" + std::to_string(server.lookupPort())));
        fnd::Bundle::resetForTesting();
    }
    // The status was posted last (the engine sets it before its observers hear it).
    bool lastPosted(int status) const { return !posted.empty() && posted.back() == status; }
    static bool has(const Statuses& statuses, int status) {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
};

} // namespace

TEST_F(ConnectionEngine, AServerIsFoundThroughTheRegistryOrItsDatagramAndConnected) {
    {
        PellomarServer den(fakeOptions("Den"));
        engine().findConnection();
        EXPECT_EQ(engine().status(), S::kInterfaceStatusSearching) << "Wi-Fi, nothing known: discovery decides";
        ASSERT_TRUE(settle([&] { return lastPosted(S::kInterfaceStatusConnected); }));
        EXPECT_EQ(posted, (Statuses{1, 6, 7}));
        ASSERT_EQ(discovery().availableServers().size(), 1u);
        EXPECT_EQ(general().lastKnownHost(), discovery().availableServers()[0]) << "kept as the very record";
        EXPECT_TRUE(waitFor([] { return general().lookupName() == "den-server"; })) << "the name the server reported";
        ASSERT_TRUE(connectedAndPinged());
        EXPECT_EQ(engine().rootFolder()->subItems()->size(), 2u) << "the ping listed the root";
    }
    InterfaceEngine::resetForTesting();
    general().setLastKnownHost(nullptr);
    posted.clear();

    PellomarServer loft(fakeOptions());
    engine().findConnection();
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    loft.sendAnnouncement();
    ASSERT_TRUE(settle([&] { return lastPosted(S::kInterfaceStatusConnected); }));
    EXPECT_EQ(posted, (Statuses{1, 6, 7}));
    EXPECT_EQ(engine().currentInterface()->host()->port(), loft.port());
}

TEST_F(ConnectionEngine, StatusPostsOncePerChangeFiveEachTimeAndEightNever) {
    fnd::Reachability::setOverrideStatus(Status::NotReachable);
    posted.clear();
    for (int status : {3, 3, 5, 5, 8}) engine().setStatus(status);
    EXPECT_EQ(posted, (Statuses{3, 5, 5, 2})) << "8 without network is 2";
    EXPECT_EQ(engine().status(), S::kInterfaceStatusNotConnected);
    EXPECT_EQ(InterfaceEngine::descriptionForStatus(8), "kInterfaceStatusErrorConnecting");
    EXPECT_EQ(InterfaceEngine::descriptionForStatus(9), "9 is an Unknown Status");

    // A new look 10 s later, and after that every 10 s.
    const int searches = engine().findConnectionCount();
    clock.advance(9.9);
    EXPECT_EQ(engine().findConnectionCount(), searches);
    clock.advance(0.1);
    EXPECT_EQ(engine().findConnectionCount(), searches + 1);
    EXPECT_EQ(posted, (Statuses{3, 5, 5, 2, 1, 2}));
}

TEST_F(ConnectionEngine, ThePinIsWaitedForThenTheSessionOpens) {
    auto options = fakeOptions();
    options.pin = "4321";
    PellomarServer den(options);
    engine().connectTo(hostOf(den));
    ASSERT_TRUE(waitFor([&] { return lastPosted(S::kInterfaceStatusUnauthorized); }));
    pump(3); // three checks, each asked again
    EXPECT_EQ(engine().status(), S::kInterfaceStatusUnauthorized);
    den.authorise();
    ASSERT_TRUE(settle([&] { return lastPosted(S::kInterfaceStatusConnected); }));
    EXPECT_EQ(posted, (Statuses{6, 5, 7}));
    ASSERT_TRUE(connectedAndPinged());
}

TEST_F(ConnectionEngine, ALapsedSessionIsAnnouncedOnceAndTheRequestAnswered) {
    PellomarServer den(fakeOptions());
    engine().connectTo(hostOf(den));
    ASSERT_TRUE(connectedAndPinged());
    den.lapseSession();
    den.clearRequests();
    File::FileList items;
    offMain([&] {
        auto root = std::make_shared<File>();
        root->setIsDirectory(true);
        root->setAbsolutePath("/");
        items = engine().currentInterface()->filesForFolder(*root);
    });
    EXPECT_EQ(items.size(), 2u);
    const auto requests = den.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.target == "/video/announce/"; }),
              1);
    EXPECT_EQ(engine().status(), S::kInterfaceStatusConnected);
}

TEST_F(ConnectionEngine, TheLastHostThenTheLookupOnceThenDiscovery) {
    const int gone = deadPort();
    auto options = fakeOptions();
    options.lookup = true;
    PellomarServer den(options);
    useLookup(den);
    auto kept = std::make_shared<ServerHost>("127.0.0.1", "Gone", gone);
    general().setLastKnownHost(kept);
    general().setLookupName("den-server");

    engine().findConnection();
    ASSERT_TRUE(settle([&] { return lastPosted(S::kInterfaceStatusConnected); }));
    EXPECT_EQ(posted, (Statuses{1, 6, 1, 6, 7})) << "the last host failed, the lookup found the server";
    EXPECT_EQ(den.lookupCount(), 1);
    EXPECT_TRUE(engine().currentInterface()->host()->publicIP());
    EXPECT_EQ(general().lastKnownHost(), kept) << "a server found by the lookup is not kept";

    // The lookup knows nothing now: discovery is left, and a server that announces itself is taken.
    InterfaceEngine::resetForTesting();
    posted.clear();
    den.setLookupAnswer("nowhere");
    engine().findConnection();
    ASSERT_TRUE(waitFor([&] { return den.lookupCount() == 2 && posted.size() == 3; }));
    pump(2);
    EXPECT_EQ(posted, (Statuses{1, 6, 1}));
    EXPECT_EQ(den.lookupCount(), 2) << "once per failure of the last host";
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    den.sendAnnouncement();
    ASSERT_TRUE(settle([&] { return lastPosted(S::kInterfaceStatusConnected); }));
    EXPECT_EQ(posted, (Statuses{1, 6, 1, 6, 7}));
    EXPECT_FALSE(engine().currentInterface()->host()->publicIP());
}

TEST_F(ConnectionEngine, LookupRepliesThatNameNoServerLeaveTheCellularStatus) {
    fnd::Reachability::setOverrideStatus(Status::ReachableViaWWAN);
    EXPECT_EQ(engine().status(), S::kInterfaceStatusNotConnectedNoExternalLookup) << "no lookup name";
    auto options = fakeOptions();
    options.lookup = true;
    PellomarServer den(options);
    useLookup(den);
    general().setLookupName("den-server");
    for (const std::string answer : {"garbage", "den-server", "1.2.3", "127.0.0.1,eighty", "127.0.0.1,80,90", "",
                                     "999.0.0.1", "127.0.0.1,0", "a.b.c.d"}) {
        SCOPED_TRACE(answer);
        InterfaceEngine::resetForTesting();
        posted.clear();
        den.setLookupAnswer(answer);
        engine().findConnection();
        ASSERT_TRUE(waitFor([&] { return lastPosted(S::kInterfaceStatusNotConnectedNoExternal); }));
        EXPECT_EQ(posted, (Statuses{1, 3}));
        EXPECT_FALSE(engine().currentInterface());
    }
    InterfaceEngine::resetForTesting();
    posted.clear();
    den.setLookupAnswer(" 127.0.0.1 ," + std::to_string(den.port()) + "\n");
    engine().findConnection();
    ASSERT_TRUE(waitFor([&] { return lastPosted(S::kInterfaceStatusConnected); }));
    EXPECT_EQ(posted, (Statuses{1, 6, 7}));
    EXPECT_FALSE(general().lastKnownHost());
}

TEST_F(ConnectionEngine, CellularWithoutALookupNameTriesAgainEveryTenSeconds) {
    fnd::Reachability::setOverrideStatus(Status::ReachableViaWWAN);
    EXPECT_EQ(posted, (Statuses{1, 4}));
    const int searches = engine().findConnectionCount();
    clock.advance(9.9);
    EXPECT_EQ(engine().findConnectionCount(), searches);
    clock.advance(0.1);
    EXPECT_EQ(engine().findConnectionCount(), searches + 1);
    EXPECT_EQ(posted, (Statuses{1, 4, 1, 4}));
}

TEST_F(ConnectionEngine, NetworkChangesWhileConnected) {
    PellomarServer den(fakeOptions());
    engine().connectTo(hostOf(den));
    ASSERT_TRUE(connectedAndPinged());
    posted.clear();
    fnd::Reachability::setOverrideStatus(Status::ReachableViaWWAN);
    fnd::Reachability::setOverrideStatus(Status::ReachableViaWiFi);
    EXPECT_TRUE(posted.empty()) << "Wi-Fi and cellular in turn change nothing";
    EXPECT_EQ(engine().status(), S::kInterfaceStatusConnected);
    fnd::Reachability::setOverrideStatus(Status::NotReachable);
    EXPECT_EQ(posted, (Statuses{2}));
}

TEST_F(ConnectionEngine, AUserChosenServerIsRetriedEverySecondUntilItAnswers) {
    const int port = deadPort();
    discovery().search();
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    engine().connectTo(std::make_shared<ServerHost>("127.0.0.1", "Mine", port), true);
    PellomarServer other(fakeOptions());
    for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(waitFor([&] { return posted.size() == attempt + 1; })) << "attempt " << attempt << " failed";
        if (attempt == 2) {
            other.sendAnnouncement(); // found meanwhile, and passed over
            ASSERT_TRUE(waitFor([&] { return discovery().availableServers().size() == 1; }));
        }
        const auto before = engine().currentInterface();
        clock.advance(1.0);
        EXPECT_NE(engine().currentInterface(), before) << "a new attempt a second later";
        EXPECT_EQ(engine().currentInterface()->host()->port(), port);
    }
    EXPECT_TRUE(std::all_of(posted.begin(), posted.end(), [](int s) { return s == 6; })) << "it stays connecting";

    auto options = fakeOptions();
    options.port = port;
    PellomarServer back(options);
    ASSERT_TRUE(settle([&] { return lastPosted(S::kInterfaceStatusConnected); }, 5));
    EXPECT_EQ(engine().currentInterface()->host()->port(), port);
}

TEST_F(ConnectionEngine, AServerThatDiesOrDropsEveryReplyNeverMakesTheEngineSpin) {
    {
        PellomarServer den(fakeOptions());
        engine().connectTo(hostOf(den));
        ASSERT_TRUE(connectedAndPinged());
        posted.clear();
        den.stop();
        offMain([&] {
            HTTPRequest request;
            request.setURL(engine().currentInterface()->baseURL() + "/video/files/?SubItems=0");
            request.setMethod(1);
            EXPECT_FALSE(engine().executeAndValidateRequest(request));
        });
        // 2 unannounced, the last host once, then the lookup (none here), then discovery.
        ASSERT_TRUE(waitFor([&] { return posted.size() >= 3; }));
        pump(15);
        EXPECT_EQ(posted, (Statuses{1, 6, 1}));
        EXPECT_FALSE(has(posted, 2));
    }
    InterfaceEngine::resetForTesting();
    general().setLastKnownHost(nullptr);
    posted.clear();

    PellomarServer cut(fakeOptions());
    cut.misbehave("/", Misbehaviour::Cut, 1'000'000);
    engine().connectTo(hostOf(cut));
    ASSERT_TRUE(waitFor([&] { return !cut.requests().empty(); }));
    pump(15); // the attempt times out after 10 s; discovery waits then
    EXPECT_EQ(posted, (Statuses{6, 1}));
    EXPECT_FALSE(general().lastKnownHost());
}

TEST_F(ConnectionEngine, AnUnansweredAttemptEndsAfterTenSecondsAndItsLateAnswerIsDropped) {
    setProperties(0, 0, -5); // no usable "defaultTimeout"
    PellomarServer den(fakeOptions());
    den.misbehave("/video/announce/", Misbehaviour::Hold);
    engine().findConnection();
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    den.sendAnnouncement();
    ASSERT_TRUE(waitFor([&] { return lastPosted(S::kInterfaceStatusConnecting) && !den.requests().empty(); }));
    clock.advance(9.9);
    EXPECT_EQ(posted, (Statuses{1, 6}));
    clock.advance(0.1);
    EXPECT_EQ(posted, (Statuses{1, 6, 1})) << "timed out; discovery again";
    EXPECT_FALSE(general().lastKnownHost());

    den.release(); // the server accepts now, for an attempt given up
    pump(1);
    EXPECT_TRUE(waitFor([&] { return den.sessionID() != ""; }));
    pump(1);
    EXPECT_EQ(posted, (Statuses{1, 6, 1}));
    EXPECT_EQ(engine().status(), S::kInterfaceStatusSearching);
}

TEST_F(ConnectionEngine, ListingsThatAlwaysBreakMakeTheSearchWaitLongerEachTime) {
    PellomarServer den(fakeOptions());
    engine().connectTo(hostOf(den));
    ASSERT_TRUE(connectedAndPinged());
    auto listings = [&] {
        const auto requests = den.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const auto& r) { return r.target.starts_with("/video/files"); });
    };
    ASSERT_EQ(listings(), 1);
    den.misbehave("/video/files", Misbehaviour::Cut, PellomarServer::kForever);
    const int searches = engine().findConnectionCount();
    offMain([&] {
        auto root = std::make_shared<File>();
        root->setIsDirectory(true);
        root->setAbsolutePath("/");
        EXPECT_TRUE(engine().currentInterface()->filesForFolder(*root).empty());
    });
    // The first broken reply: a new search at once, which finds the server again; its ping's
    // listing breaks too, and from then on each new search waits twice as long as the last.
    EXPECT_EQ(engine().findConnectionCount(), searches + 1);
    for (int round = 0; round < 3; ++round) {
        const double wait = InterfaceEngine::kFirstRequestBackOff * (1 << round);
        SCOPED_TRACE(wait);
        // The clock stands from the search until here: the pause is timed from the break.
        ASSERT_TRUE(waitFor([&] { return listings() == 3 + round && engine().status() == S::kInterfaceStatusNotConnected; }));
        const int before = engine().findConnectionCount();
        pump(wait - 0.2);
        EXPECT_EQ(engine().findConnectionCount(), before) << "not before the pause is over";
        EXPECT_EQ(listings(), 3 + round);
        // The clock stops once the search has started.
        EXPECT_TRUE(settle([&] { return engine().findConnectionCount() == before + 1; }, 0.3));
        EXPECT_EQ(engine().findConnectionCount(), before + 1);
    }
}

TEST_F(ConnectionEngine, TheAnnounceKeepsTheSessionAndAHugeRootIsListedOnlyNowAndThen) {
    auto options = fakeOptions();
    options.hugeRootItems = 20'000;
    PellomarServer den(options);
    den.misbehave("/video/files", Misbehaviour::HugeRoot, PellomarServer::kForever);
    engine().connectTo(hostOf(den));
    ASSERT_TRUE(connectedAndPinged());
    EXPECT_EQ(engine().rootFolder()->subItems()->size(), 20'000u);
    auto count = [&](const std::string& prefix) {
        const auto requests = den.requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.target.starts_with(prefix); });
    };
    // The ping's rounds follow the clock; each is let finish before the clock moves again.
    auto pass = [&](double seconds) {
        for (double moved = 0; moved < seconds; moved += 0.5) {
            clock.advance(0.5);
            fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
        }
    };
    const auto announces = count("/video/announce/");
    pass(InterfaceEngine::kRootWatchInterval - 5);
    EXPECT_GE(count("/video/announce/"), announces + 10) << "an announce every 5 s keeps the session";
    EXPECT_EQ(count("/video/files"), 1) << "the root was listed once";
    EXPECT_EQ(engine().status(), S::kInterfaceStatusConnected);
    pass(10);
    EXPECT_TRUE(waitFor([&] { return count("/video/files") == 2; })) << "and again after a minute";
}
