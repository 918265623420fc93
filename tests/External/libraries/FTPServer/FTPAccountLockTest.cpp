#include "FTPEngineFixture.h"

#include "Platform/Foundation/Clock.h"
#include "support/ManualClock.h"

#include <cmath>
#include <functional>
#include <poll.h>
#include <thread>
#include <sys/stat.h>

using testsupport::FTPReply;
using testsupport::FTPTestClient;

// Guessing one account's password from many addresses: each account counts its failures over
// every address and connection, waits longer after each, and locks after the limit until the
// owner unlocks it; the counts outlive the engine. On the manual clock.
class FTPAccountLockTest : public FTPEngineFixture {
protected:
    void SetUp() override {
        FTPEngineFixture::SetUp();
        engine.setLoginThrottlePolicy(FTPLoginThrottle::Policy{});
        engine.setPasswordDelay(0.5);
        engine.loginThrottle().setStateFile(statePath);
    }

    // One client from `source` that tries `password` for alice; the reply and how far the clock
    // had to move for it.
    FTPReply tryPassword(const std::string& source, const std::string& password, double* waited = nullptr,
                         FTPEngine* on = nullptr) {
        FTPTestClient client;
        FTPReply greeting = client.connect("127.0.0.1", on ? on->port() : port(), source);
        if (greeting.code != 220) return greeting;
        if (client.command("USER alice").code != 331) return {};
        client.send("PASS " + password);
        return client.readAdvancingClock(waited, 0.25);
    }
    std::vector<FTPEvent> loginEvents() {
        std::vector<FTPEvent> logins;
        for (auto& event : takeEvents())
            if (event.kind == FTPEventKind::LoginFailed || event.kind == FTPEventKind::AccountLocked)
                logins.push_back(event);
        return logins;
    }

    testsupport::ManualClock clock;
    const std::string statePath = dir.file("ftp-logins");
};

TEST_F(FTPAccountLockTest, GuessesFromManyAddressesWaitLongerAndLockTheAccountAcrossRestarts) {
    // One guess from each address: no address is ever refused, the account counts them all.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const std::string source = "127.0.0." + std::to_string(10 + i);
        double waited = 0;
        FTPReply reply = tryPassword(source, std::to_string(1000 + i), &waited);
        EXPECT_EQ(reply.code, 530);
        if (i == 0 || i >= 10) {
            EXPECT_LT(waited, 1.0) << "the first guess, and those refused once locked, wait the usual delay";
        } else {
            double delay = std::pow(2.0, i - 1);
            EXPECT_GE(waited, delay - 0.01);
            EXPECT_LT(waited, delay + 0.5);
        }
        auto events = loginEvents();
        ASSERT_EQ(events.size(), 1u);
        // From the guess that locks it on, every refusal says the account is locked.
        EXPECT_EQ(events[0].kind, i >= 9 ? FTPEventKind::AccountLocked : FTPEventKind::LoginFailed);
        EXPECT_EQ(events[0].userName, "alice");
        EXPECT_EQ(events[0].address, source);
    }
    EXPECT_TRUE(engine.loginThrottle().isAccountLocked("alice"));
    EXPECT_EQ(tryPassword("127.0.0.40", "secret").code, 530) << "the right password is refused too";

    // Another engine reading the same state, as after a restart, keeps the lock.
    struct stat st;
    ASSERT_EQ(::stat(statePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    FTPEngine restarted;
    restarted.setPasswordDelay(0.5);
    restarted.loginThrottle().setStateFile(statePath);
    ASSERT_TRUE(restarted.listen("127.0.0.1", 0));
    ASSERT_TRUE(restarted.startAccepting());
    ASSERT_TRUE(restarted.addUser("alice", "secret", root));
    EXPECT_EQ(tryPassword("127.0.0.41", "secret", nullptr, &restarted).code, 530);

    // The owner unlocks it: the right password works again, and a wrong one starts a new count.
    EXPECT_TRUE(restarted.loginThrottle().unlockAccount("alice"));
    EXPECT_FALSE(restarted.loginThrottle().unlockAccount("alice"));
    EXPECT_EQ(tryPassword("127.0.0.42", "secret", nullptr, &restarted).code, 230);
    EXPECT_EQ(tryPassword("127.0.0.43", "0000", nullptr, &restarted).code, 530);
    EXPECT_EQ(restarted.loginThrottle().accountFailures("alice"), 1);
    restarted.stop();
    restarted.disconnectAll();
}

TEST_F(FTPAccountLockTest, PasswordsAskedAtOnceCheckNoMoreThanTheLimit) {
    // Twelve wrong passwords asked together from twelve addresses, then the right one.
    std::vector<std::unique_ptr<FTPTestClient>> clients;
    for (int i = 0; i < 13; ++i) {
        auto client = std::make_unique<FTPTestClient>();
        ASSERT_EQ(client->connect("127.0.0.1", port(), "127.0.0." + std::to_string(60 + i)).code, 220);
        ASSERT_EQ(client->command("USER alice").code, 331);
        clients.push_back(std::move(client));
    }
    for (int i = 0; i < 12; ++i)
        clients[std::size_t(i)]->send("PASS " + std::to_string(2000 + i));
    // Every one of them has been counted (or refused) before the right one comes.
    while (engine.loginThrottle().accountFailures("alice") < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine.loginThrottle().accountFailures("alice"), 10);
    clients[12]->send("PASS secret");
    int refused = 0;
    for (auto& client : clients) {
        FTPReply reply = client->readAdvancingClock(nullptr, 1.0);
        EXPECT_EQ(reply.code, 530);
        refused += reply.code == 530;
    }
    EXPECT_EQ(refused, 13);
    EXPECT_TRUE(engine.loginThrottle().isAccountLocked("alice"));
    auto events = loginEvents();
    EXPECT_EQ(events.size(), 13u);
    // The tenth wrong one locked it; the three beyond the limit waited and were refused as locked.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const FTPEvent& e) { return e.kind == FTPEventKind::AccountLocked; }),
              4);
}

namespace {

// Whether the server closed the connection or answered something, without waiting.
bool closedOrAnswered(FTPTestClient& client) {
    pollfd p{client.socket(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

TEST_F(FTPAccountLockTest, ManyAddressesGuessingAndReconnectingNeverKeepTheOwnerOut) {
    // The owner's computer logged in before.
    const std::string owner = "127.0.0.200";
    ASSERT_EQ(tryPassword(owner, "secret").code, 230);
    // Twenty-five addresses fill every place the server has with wrong passwords waiting for
    // their answers, and each comes back as soon as a connection of its was closed or answered.
    std::vector<std::unique_ptr<FTPTestClient>> guessers(200);
    int guesses = 0;
    auto refill = [&] {
        for (std::size_t i = 0; i < guessers.size(); ++i) {
            auto& guesser = guessers[i];
            if (guesser && !closedOrAnswered(*guesser)) continue;
            guesser = std::make_unique<FTPTestClient>();
            if (guesser->connect("127.0.0.1", port(), "127.0.0." + std::to_string(10 + i % 25)).code != 220 ||
                guesser->command("USER alice").code != 331) {
                guesser.reset(); // refused: that address is being held back
                continue;
            }
            guesser->send("PASS " + std::to_string(1000 + guesses++));
        }
    };
    refill();
    int loggedIn = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        FTPTestClient client;
        ASSERT_EQ(client.connect("127.0.0.1", port(), owner).code, 220);
        ASSERT_EQ(client.command("USER alice").code, 331);
        client.send("PASS secret");
        refill(); // those that made room for the owner come back at once
        FTPReply reply = client.readAdvancingClock(nullptr, 0.5);
        loggedIn += reply.code == 230;
        refill();
    }
    EXPECT_EQ(loggedIn, 10);
    guessers.clear();
    ASSERT_TRUE(waitUntilNoClients());
    // Only the guesses that were answered count: those closed to make room gave their places back.
    int answered = 0;
    for (const auto& event : loginEvents())
        answered += event.userName == "alice";
    EXPECT_EQ(engine.loginThrottle().accountFailures("alice"), std::min(answered, 10));
}

TEST_F(FTPAccountLockTest, APasswordTakesAsLongWhetherTheNameIsAnAccountsOrNot) {
    std::vector<std::vector<double>> waits;
    for (const auto& [name, source] : {std::pair{"alice", "127.0.0.50"}, std::pair{"nobody", "127.0.0.51"}}) {
        SCOPED_TRACE(name);
        FTPTestClient client;
        ASSERT_EQ(client.connect("127.0.0.1", port(), source).code, 220);
        std::vector<double> waited(3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(client.command(std::string("USER ") + name).code, 331);
            EXPECT_EQ(client.commandAdvancingClock("PASS " + std::to_string(4000 + i), &waited[std::size_t(i)]).code,
                      530);
        }
        waits.push_back(waited);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(waits[1][i], waits[0][i], 0.1 * waits[0][i]);
    }
    EXPECT_GT(waits[0][2], waits[0][0]) << "each wrong one makes the next wait longer";
}

TEST_F(FTPAccountLockTest, APasswordLeftWithoutItsAnswerDoesNotCount) {
    struct Case {
        const char* name;
        std::function<void(FTPTestClient&)> leave;
    };
    const Case cases[] = {
        {"the client hangs up", [](FTPTestClient& client) { ::shutdown(client.socket(), SHUT_RDWR); }},
        {"the server ends the session", [this](FTPTestClient&) { engine.disconnectAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FTPTestClient client;
        ASSERT_EQ(client.connect("127.0.0.1", port(), "127.0.0.60").code, 220);
        ASSERT_EQ(client.command("USER alice").code, 331);
        client.send("PASS secret");
        while (engine.loginThrottle().accountFailures("alice") == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(engine.loginThrottle().accountFailures("alice"), 1) << "counted while it waits";
        c.leave(client);
        ASSERT_TRUE(waitUntilNoClients());
        EXPECT_EQ(engine.loginThrottle().accountFailures("alice"), 0);
        EXPECT_TRUE(loginEvents().empty());
        // The next one is answered after the usual delay, as if nothing had been asked.
        double waited = 0;
        EXPECT_EQ(tryPassword("127.0.0.61", "secret", &waited).code, 230);
        EXPECT_LT(waited, 1.0);
    }
}

TEST_F(FTPAccountLockTest, AddressesCountByHostForIPv4AndByNetworkForIPv6) {
    struct Case {
        std::string host, key;
    };
    const Case cases[] = {
        {"127.0.0.5", "127.0.0.5"},
        {"::ffff:192.168.1.7", "192.168.1.7"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
    };
    for (const auto& c : cases) {
        auto endpoint = FTPEndpoint::fromHost(c.host, 21);
        ASSERT_TRUE(endpoint) << c.host;
        EXPECT_EQ(endpoint->addressKey(), c.key) << c.host;
    }

    // Over IPv6, where the machine has it: refusals by address are by network.
    FTPEngine v6;
    v6.setPasswordDelay(0);
    if (!v6.listen("::1", 0)) GTEST_SKIP() << "no IPv6 loopback here";
    ASSERT_TRUE(v6.startAccepting());
    ASSERT_TRUE(v6.addUser("alice", "secret", root));
    for (int i = 0; i < 5; ++i) {
        FTPTestClient guesser;
        ASSERT_EQ(guesser.connect("::1", v6.port()).code, 220);
        guesser.command("USER alice");
        EXPECT_EQ(guesser.commandAdvancingClock("PASS " + std::to_string(3000 + i)).code, 530);
    }
    EXPECT_TRUE(v6.loginThrottle().isBlocked("::/64", fnd::Clock::now()));
    FTPTestClient refused;
    EXPECT_EQ(refused.connect("::1", v6.port()).code, 421);
    v6.stop();
    v6.disconnectAll();
}
