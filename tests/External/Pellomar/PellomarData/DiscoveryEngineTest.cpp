#include "FindingFixture.h"

namespace {

class Discovery : public testsupport::FindingFixture {
protected:
    Discovery() {
        // A connected engine lets discoveries be: these tests watch the discovery alone.
        engine().setStatus(InterfaceEngine::kInterfaceStatusConnected);
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, kDiscoveryEngineNotificationFoundNewHost, nullptr, [this](const fnd::Notification&) { ++found; });
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, kDiscoveryEngineNotificationRemovedHost, nullptr, [this](const fnd::Notification&) { ++removed; });
    }
    std::string servers() const {
        std::string out;
        for (const auto& host : discovery().availableServers())
            out += (out.empty() ? "" : " ") + host->host() + ":" + std::to_string(host->port()) + " " + host->name();
        return out;
    }
    int found = 0;
    int removed = 0;
};

} // namespace

TEST_F(Discovery, OneEntryPerAddressWhicheverWayItIsFound) {
    PellomarServer den(fakeOptions("Den"));
    PellomarServer attic(fakeOptions("Attic"));
    discovery().setSearchContinually(true);
    discovery().search();
    ASSERT_TRUE(settle([&] { return found == 1; }));
    pump(1.5); // both records resolve; the second address is the same
    EXPECT_EQ(found, 1);
    ASSERT_EQ(discovery().availableServers().size(), 1u);
    const auto first = discovery().availableServers()[0];
    EXPECT_EQ(first->host(), "127.0.0.1");
    EXPECT_TRUE(first->port() == den.port() || first->port() == attic.port());
    EXPECT_TRUE(first->name() == "Den" || first->name() == "Attic");

    // The datagram of a server already found adds nothing and says nothing.
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    attic.sendAnnouncement();
    ASSERT_TRUE(waitFor([&] { return discovery().listenerCount() == 0; }));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(discovery().availableServers().size(), 1u);

    // A server that goes away while the search goes on is forgotten.
    den.stop();
    attic.stop();
    ASSERT_TRUE(settle([&] { return removed == 1; }));
    EXPECT_TRUE(discovery().availableServers().empty());
}

TEST_F(Discovery, TheSearchEndsAtTheFirstFindButTheListenerStillHears) {
    discovery().search();
    discovery().search();
    EXPECT_EQ(discovery().listenerCount(), 1) << "one search, one listener";
    PellomarServer den(fakeOptions("Den"));
    ASSERT_TRUE(settle([&] { return found == 1; }));
    EXPECT_FALSE(discovery().searching());

    // Browsing ended: a server published now is not seen...
    PellomarServer attic(fakeOptions("Attic"));
    pump(1.5);
    EXPECT_EQ(found, 1);
    // ...but a datagram from another machine still reaches the waiting listener.
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    testsupport::sendDatagram("<Pellomar><ServerName>Loft</ServerName><HttpPort>8700</HttpPort></Pellomar>", udpPort,
                              "127.0.0.2");
    ASSERT_TRUE(waitFor([&] { return found == 2; }));
    EXPECT_EQ(servers(), "127.0.0.1:" + std::to_string(den.port()) + " Den 127.0.0.2:8700 Loft");

    // A new search starts from an empty list.
    discovery().search();
    EXPECT_TRUE(discovery().availableServers().empty());
}

TEST_F(Discovery, DatagramsThatAreNotAnnouncementsArePassedOver) {
    const std::string tooLong = "<Pellomar><ServerName>Big</ServerName><HttpPort>8700</HttpPort></Pellomar>" +
                                std::string(500, ' ');
    const std::vector<std::string> bad = {
        "not xml at all",
        "<Pellomar><ServerName>No port</ServerName></Pellomar>",
        "<Pellomar><ServerName>Words</ServerName><HttpPort>eighty</HttpPort></Pellomar>",
        "<Pellomar><ServerName>Zero</ServerName><HttpPort>0</HttpPort></Pellomar>",
        "<Pellomar><ServerName>Big port</ServerName><HttpPort>70000</HttpPort></Pellomar>",
        tooLong,
        std::string(511, '\0'),
        std::string("\0<Pellomar><HttpPort>8700</HttpPort></Pellomar>", 46),
    };
    discovery().search();
    ASSERT_TRUE(waitFor([] { return discovery().listening(); }));
    for (const auto& bytes : bad) testsupport::sendDatagram(bytes, udpPort, "127.0.0.2");
    testsupport::sendDatagram("<Pellomar>\n\t<ServerName>Loft</ServerName>\n\t<HttpPort>8700</HttpPort>\n</Pellomar>\n",
                              udpPort, "127.0.0.3");
    ASSERT_TRUE(waitFor([&] { return found == 1; }));
    EXPECT_EQ(servers(), "127.0.0.3:8700 Loft") << "the sender's address, the announced port and name";
    EXPECT_TRUE(waitFor([] { return discovery().listenerCount() == 0; })) << "the listener ends with its datagram";
}

TEST_F(Discovery, OnlyAnIPv4AddressMakesAServer) {
    auto six = fakeOptions("Six");
    six.registryAddresses = {"::1"};
    PellomarServer onlySix(six);
    discovery().search();
    pump(1.5);
    EXPECT_EQ(found, 0) << "a service with no IPv4 address";
    EXPECT_TRUE(discovery().searching());

    auto both = fakeOptions("Both");
    both.registryAddresses = {"::1", "127.0.0.1"};
    PellomarServer sixFirst(both);
    ASSERT_TRUE(settle([&] { return found == 1; }));
    EXPECT_EQ(servers(), "127.0.0.1:" + std::to_string(sixFirst.port()) + " Both");
}

TEST_F(Discovery, AListenerEndsWhenItsPortIsTakenAndWhenReset) {
    const int taken = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(udpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    discovery().search();
    EXPECT_TRUE(waitFor([&] { return discovery().listenerCount() == 0; }));
    EXPECT_TRUE(discovery().searching()) << "browsing goes on";
    ::close(taken);

    discovery().stop();
    discovery().search();
    EXPECT_TRUE(waitFor([] { return discovery().listening(); }));
    DiscoveryEngine::resetForTesting();
    EXPECT_EQ(discovery().listenerCount(), 0) << "the wait without a time limit still ends";
    EXPECT_FALSE(discovery().searching());
}
