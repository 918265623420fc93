#include "FTPEngineFixture.h"

#include "Platform/Foundation/Clock.h"
#include "support/ManualClock.h"

#include <poll.h>
#include <sys/socket.h>
#include <thread>

using testsupport::FTPReply;
using testsupport::FTPTestClient;

// Password answers, throttling and time-outs, on the manual clock.
class FTPLoginTimingTest : public FTPEngineFixture {
protected:
    void SetUp() override {
        FTPEngineFixture::SetUp();
        engine.setPasswordDelay(0.5);
    }

    FTPReply answerOnClock(FTPTestClient& client, const std::string& line, double& waited) {
        return client.commandAdvancingClock(line, &waited);
    }

    testsupport::ManualClock clock;
};

TEST_F(FTPLoginTimingTest, PasswordsAreAnsweredAfterTheDelayWithoutHoldingUpOtherClients) {
    FTPTestClient first;
    ASSERT_EQ(first.connect("127.0.0.1", port()).code, 220);
    first.command("USER alice");
    first.send("PASS secret");
    // While the first answer waits, another client is served.
    FTPTestClient second;
    ASSERT_EQ(second.connect("127.0.0.1", port()).code, 220);
    EXPECT_EQ(second.command("NOOP").code, 200);
    EXPECT_EQ(second.command("USER alice").code, 331);
    double waited = 0;
    FTPReply answer = answerOnClock(second, "PASS secret", waited);
    EXPECT_EQ(answer.code, 230);
    EXPECT_GE(waited, 0.5);
    EXPECT_LT(waited, 1.0);
    // The first client's answer came due on the way; commands it queued meanwhile follow it.
    first.send("PWD");
    EXPECT_EQ(first.readAdvancingClock().code, 230);
    EXPECT_EQ(first.read().code, 257);
}

TEST_F(FTPLoginTimingTest, GuessingFromOneAddressIsSlowedAndRefusedWhileOthersLogIn) {
    // A client of the guessing address that logged in before stays unaffected.
    FTPTestClient early;
    ASSERT_EQ(early.connect("127.0.0.1", port()).code, 220);
    early.command("USER alice");
    double waited = 0;
    ASSERT_EQ(answerOnClock(early, "PASS secret", waited).code, 230);

    int answered = 0, refused = 0, connections = 0;
    std::unique_ptr<FTPTestClient> guesser;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!guesser) {
            guesser = std::make_unique<FTPTestClient>();
            ++connections;
            FTPReply greeting = guesser->connect("127.0.0.1", port());
            if (greeting.code == 421) {
                ++refused; // the address is being refused: no password is even asked for
                EXPECT_TRUE(guesser->waitClosed());
                guesser.reset();
                continue;
            }
            ASSERT_EQ(greeting.code, 220);
        }
        ASSERT_EQ(guesser->command("USER alice").code, 331);
        FTPReply reply = answerOnClock(*guesser, "PASS " + std::to_string(1000 + attempt), waited);
        EXPECT_GE(waited, 0.5) << attempt;
        if (reply.code == 530) {
            ++answered;
            if (reply.last.find("closing") != std::string::npos) {
                EXPECT_TRUE(guesser->waitClosed());
                guesser.reset();
            }
        } else {
            EXPECT_EQ(reply.code, 421) << attempt;
            ++refused;
            EXPECT_TRUE(guesser->waitClosed());
            guesser.reset();
        }
    }
    EXPECT_EQ(answered, 5); // then the address is refused
    EXPECT_EQ(refused, 15);
    EXPECT_GE(connections, 15);

    // Another address logs in at once (after the usual delay).
    FTPTestClient other;
    ASSERT_EQ(other.connect("127.0.0.1", port(), "127.0.0.2").code, 220);
    other.command("USER alice");
    EXPECT_EQ(answerOnClock(other, "PASS secret", waited).code, 230);
    EXPECT_LT(waited, 1.0);

    // The right password from the refused address is refused too, until the back-off ends.
    FTPTestClient blocked;
    EXPECT_EQ(blocked.connect("127.0.0.1", port()).code, 421);
    EXPECT_EQ(early.command("PWD").code, 257);

    fnd::Clock::advance(61);
    FTPTestClient later;
    ASSERT_EQ(later.connect("127.0.0.1", port()).code, 220);
    later.command("USER alice");
    EXPECT_EQ(answerOnClock(later, "PASS secret", waited).code, 230);
}

TEST_F(FTPLoginTimingTest, RefusalsGrowLongerWithEachRepeat) {
    FTPLoginThrottle throttle;
    const double t0 = 1000;
    for (int i = 0; i < 5; ++i)
        throttle.recordFailure("a", "alice", t0);
    EXPECT_TRUE(throttle.isBlocked("a", t0 + 59));
    EXPECT_FALSE(throttle.isBlocked("a", t0 + 60));
    EXPECT_FALSE(throttle.isBlocked("b", t0));
    for (int i = 0; i < 5; ++i)
        throttle.recordFailure("a", "alice", t0 + 60);
    EXPECT_TRUE(throttle.isBlocked("a", t0 + 60 + 119));
    EXPECT_FALSE(throttle.isBlocked("a", t0 + 60 + 120));
    throttle.recordSuccess("a", "alice");
    for (int i = 0; i < 4; ++i)
        throttle.recordFailure("a", "alice", t0 + 500);
    EXPECT_FALSE(throttle.isBlocked("a", t0 + 500));
}

TEST_F(FTPLoginTimingTest, FreshAddressesNeitherLetARefusedOneInEarlyNorGrowTheTable) {
    FTPLoginThrottle throttle;
    const std::size_t capacity = FTPLoginThrottle::Policy{}.maxAddresses;
    const std::string guesser = "203.0.113.9";
    const double t0 = 1000;
    const auto fail = [&](const std::string& address, double when, int times = 1) {
        for (int i = 0; i < times; ++i)
            throttle.recordFailure(address, "alice", when);
    };
    const auto fresh = [&](int round, int i) {
        return "10." + std::to_string(round) + "." + std::to_string(i / 256) + "." + std::to_string(i % 256);
    };
    fail(guesser, t0, 5);
    ASSERT_TRUE(throttle.isBlocked(guesser, t0));

    // Twice as many fresh addresses as the table holds, each failing once during the refusal.
    for (int i = 0; i < int(2 * capacity); ++i)
        fail(fresh(1, i), t0 + 1 + i * 0.01);
    EXPECT_LE(throttle.addressCount(), capacity);
    EXPECT_TRUE(throttle.isBlocked(guesser, t0 + 59)) << "pushed out by newcomers, it would be let in early";
    EXPECT_FALSE(throttle.isBlocked(guesser, t0 + 60));

    // Its refusal over, it keeps failing among more newcomers: refused again, for twice as long.
    for (int i = 0; i < int(2 * capacity); ++i)
        fail(fresh(2, i), t0 + 60 + i * 0.001);
    fail(guesser, t0 + 63, 5);
    EXPECT_TRUE(throttle.isBlocked(guesser, t0 + 63 + 119));
    EXPECT_FALSE(throttle.isBlocked(guesser, t0 + 63 + 120));

    // A table full of addresses that are all being refused takes no more, and frees none early.
    FTPLoginThrottle::Policy small;
    small.maxAddresses = 8;
    small.failuresBeforeBlock = 1;
    FTPLoginThrottle bounded(small);
    for (int i = 0; i < 100; ++i)
        bounded.recordFailure("10.0.0." + std::to_string(i), "alice", t0 + i * 0.1);
    EXPECT_EQ(bounded.addressCount(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(bounded.isBlocked("10.0.0." + std::to_string(i), t0 + 59)) << i;
    EXPECT_FALSE(bounded.isBlocked("10.0.0.99", t0 + 10)) << "its failures went to the account's count only";
    // Once refusals end, room is made again.
    bounded.recordFailure("10.0.0.99", "alice", t0 + 61);
    EXPECT_TRUE(bounded.isBlocked("10.0.0.99", t0 + 61));
    EXPECT_LE(bounded.addressCount(), 8u);
}

TEST_F(FTPLoginTimingTest, ALoginForgivesOnlyThatUsersFailuresFromTheAddress) {
    FTPLoginThrottle throttle;
    const double t0 = 1000;
    // Guesses at alice's password between logins to bob's account still add up.
    for (int i = 0; i < 4; ++i) {
        throttle.recordFailure("a", "alice", t0 + i);
        throttle.recordSuccess("a", "bob");
    }
    EXPECT_FALSE(throttle.isBlocked("a", t0 + 4));
    throttle.recordFailure("a", "alice", t0 + 4);
    EXPECT_TRUE(throttle.isBlocked("a", t0 + 4));
    // Alice's own login forgives her typos, but not what other users failed from there.
    FTPLoginThrottle typos;
    for (int i = 0; i < 2; ++i) {
        typos.recordFailure("a", "alice", t0);
        typos.recordFailure("a", "carol", t0);
    }
    typos.recordSuccess("a", "alice");
    for (int i = 0; i < 2; ++i)
        typos.recordFailure("a", "carol", t0);
    EXPECT_FALSE(typos.isBlocked("a", t0));
    typos.recordFailure("a", "dave", t0);
    EXPECT_TRUE(typos.isBlocked("a", t0));
}

TEST_F(FTPLoginTimingTest, ClientsThatDoNotLogInOrFallIdleAreClosed) {
    FTPTestClient slow;
    ASSERT_EQ(slow.connect("127.0.0.1", port()).code, 220);
    fnd::Clock::advance(44);
    EXPECT_EQ(slow.command("NOOP").code, 200);
    fnd::Clock::advance(1.5);
    EXPECT_EQ(slow.read().code, 421);
    EXPECT_TRUE(slow.waitClosed());

    engine.setPasswordDelay(0);
    FTPTestClient idle;
    logIn(idle);
    fnd::Clock::advance(89);
    EXPECT_EQ(idle.command("NOOP").code, 200);
    fnd::Clock::advance(89);
    EXPECT_EQ(idle.command("PWD").code, 257);
    fnd::Clock::advance(91);
    EXPECT_EQ(idle.read().code, 421);
    EXPECT_TRUE(idle.waitClosed());
}

TEST_F(FTPLoginTimingTest, ClientsThatSendCommandsButNeverReadTheRepliesAreClosedWhenIdle) {
    engine.setPasswordDelay(0);
    FTPTestClient flooder;
    logIn(flooder);
    takeEvents();
    // Commands with long replies go out until the client cannot send more; it never reads.
    std::string burst;
    for (int i = 0; i < 1000; ++i)
        burst += "HELP\r\n";
    while (::send(flooder.socket(), burst.data(), burst.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
    }
    // Once the replies fill every buffer on the way the server can send no more; an idle
    // time-out later it ends the session. (Until then the clock may move on many times.)
    auto disconnected = [&] {
        auto all = takeEvents();
        return std::any_of(all.begin(), all.end(),
                           [](const FTPEvent& e) { return e.kind == FTPEventKind::ClientDisconnected; });
    };
    bool closed = false;
    while (!closed) {
        fnd::Clock::advance(91);
        closed = disconnected();
        if (!closed)
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the server works through its backlog
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(waitUntilNoClients());
}
