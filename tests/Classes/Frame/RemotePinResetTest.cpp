// The remote lock status poll on each activation and the PIN reset it may order, against a lock
// service on 127.0.0.1: over HTTPS with a certificate the test makes and trusts, or plain HTTP.
#include "Classes/Frame/AppDelegateFixture.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Model/QNSettingsRemoteReset.h"
#include "Classes/Model/SecurityLogger.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/URLConnection.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/TempDir.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

using frametest::AppDelegateTest;

// The lock service: counts status requests and answers whether a PIN reset is pending.
class LockService {
public:
    explicit LockService(bool tls) {
        if (tls) {
            cert = dir.file("cert.pem");
            key = dir.file("key.pem");
            auto made = testsupport::runCommand(
                "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                testsupport::shellQuote(key) + " -out " + testsupport::shellQuote(cert) + " 2>/dev/null");
            if (made.status != 0) throw std::runtime_error("openssl could not make a certificate");
            server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        } else {
            server = std::make_unique<httplib::Server>();
        }
        server->set_keep_alive_max_count(1);
        server->set_read_timeout(60);
        server->set_write_timeout(60);
        server->Get(R"(/device/status/.*)", [this](const httplib::Request&, httplib::Response& response) {
            ++statusRequests;
            response.set_content(std::string("<plist version=\"1.0\"><dict><key>resetPin</key>") +
                                     (resetPin ? "<true/>" : "<false/>") + "</dict></plist>",
                                 "text/xml");
        });
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        const std::string base = (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port);
        fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", base);
        if (tls) fnd::URLConnection::trustOnlyCertificatesForTesting(cert);
    }
    ~LockService() {
        server->stop();
        thread.join();
        fnd::URLConnection::trustOnlyCertificatesForTesting("");
        fnd::environment::unset("TAMBLOR_INFO_SkellowBaseURL");
    }

    std::atomic<int> statusRequests{0};
    std::atomic<bool> resetPin{true};

private:
    testsupport::TempDir dir;
    std::string cert, key;
    std::unique_ptr<httplib::Server> server;
    int port = -1;
    std::thread thread;
};

class RemotePinResetTest : public AppDelegateTest {
protected:
    RemotePinResetTest() {
        ann = account("Ann", "1234");
        ann->setSecurityType(QNAccount::SecurityTypePassword); // a typed password, not a PIN
    }

    void enable(bool on) { settings().remoteReset()->setEnabled(on); }
    std::size_t globalEvents() { return security().securityLogger()->entries().size(); }

    // One activation; waits until its poll (if any) has been answered and handled.
    void activate(LockService& service, int expectedRequests) {
        app().resignActive();
        app().becomeActive();
        testsupport::turnMainLoopUntil(
            [&] { return service.statusRequests == expectedRequests && delegate->pollsInFlight() == 0; });
    }

    std::shared_ptr<QNAccount> ann;
};

TEST_F(RemotePinResetTest, DisabledSendsNothingAndLogsNothing) {
    LockService service(false);
    enable(false);
    launch();
    activate(service, 0);
    clock.advance(3);
    activate(service, 0);
    EXPECT_EQ(service.statusRequests, 0);
    EXPECT_EQ(globalEvents(), 0u);
}

TEST_F(RemotePinResetTest, ActivationsWithinTwoSecondsPollOnceAndEachAnswerIsLogged) {
    LockService service(true);
    service.resetPin = false;
    enable(true);
    launch();
    activate(service, 1); // the launch's own activation polled
    EXPECT_EQ(globalEvents(), 1u);
    clock.advance(1.5);
    activate(service, 1);
    clock.advance(0.6);
    activate(service, 2);
    EXPECT_EQ(globalEvents(), 2u);
    EXPECT_EQ(security().securityLogger()->entries().back()->loginStatus(), LogEntry::LoginSucceeded);
}

TEST_F(RemotePinResetTest, OverPlainHTTPNothingIsAskedLoggedOrOffered) {
    LockService service(false);
    enable(true);
    launch();
    testsupport::turnMainLoopUntil([&] { return delegate->pollsInFlight() == 0; });
    clock.advance(3);
    app().resignActive();
    app().becomeActive();
    testsupport::turnMainLoopUntil([&] { return delegate->pollsInFlight() == 0; });
    // The device's identifier would cross the network in clear, and anyone on it could answer.
    EXPECT_EQ(service.statusRequests, 0);
    EXPECT_EQ(globalEvents(), 0u);
    EXPECT_FALSE(MessageAlert::lastAlert() && MessageAlert::lastAlert()->isVisible());
    EXPECT_EQ(ann->securityType(), QNAccount::SecurityTypePassword);
}

TEST_F(RemotePinResetTest, AnUnansweredPollLogsNothing) {
    fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", ("https://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort())));
    enable(true);
    launch();
    testsupport::turnMainLoopUntil([&] { return delegate->pollsInFlight() == 0; });
    EXPECT_EQ(globalEvents(), 0u);
    fnd::environment::unset("TAMBLOR_INFO_SkellowBaseURL");
}

TEST_F(RemotePinResetTest, AResetIsOfferedOnlyOnTheLockScreenAndOpensTheDefaultAccount) {
    LockService service(true);
    enable(true);
    // The vault is open: the pending reset waits.
    ann->setPinEnabled(false);
    launch();
    activate(service, 1);
    settle(1.5);
    EXPECT_FALSE(MessageAlert::lastAlert() && MessageAlert::lastAlert()->isVisible());

    // Locked: the next poll offers it.
    ann->setPinEnabled(true);
    delegate->accountShouldLock(false);
    ASSERT_TRUE(lock().showingKeypad());
    clock.advance(2.1);
    activate(service, 2);
    auto offer = MessageAlert::lastAlert();
    ASSERT_TRUE(offer && offer->isVisible());
    EXPECT_EQ(offer->title(), fnd::localized("SkellowTriggeredTitle"));
    ASSERT_TRUE(pressAlert(fnd::localized("SkellowTriggeredButton")));
    settle(1);
    auto presented = delegate->baseViewController()->presentedViewController();
    auto keypad = std::dynamic_pointer_cast<QNKeypadChromeViewController>(presented);
    ASSERT_TRUE(keypad) << (presented ? std::string(presented->className()) : std::string("nothing presented"));
    EXPECT_EQ(keypad->mode(), QNSecurityTypeViewController::ModeSetNewPin);
    EXPECT_EQ(keypad->selectedAccount(), ann);
    EXPECT_EQ(ann->securityType(), QNAccount::SecurityTypePassword) << "unchanged until the new PIN is set";

    for (const char* code : {"4321", "4321"}) {
        for (const char* c = code; *c; ++c) keypad->keyEntered(std::string(1, *c));
        settle(1.5);
    }
    EXPECT_EQ(ann->pin(), std::optional<std::string>("4321"));
    EXPECT_EQ(ann->securityType(), QNAccount::SecurityTypePin);
    ASSERT_TRUE(pressAlert(fnd::localized("OK")));
    settle(3);
    EXPECT_FALSE(lock().showingKeypad()) << "the vault opens";
    EXPECT_EQ(security().currentAccount(), ann);
    EXPECT_TRUE(delegate->currentApplicationController());
    EXPECT_FALSE(delegate->currentApplicationController()->view()->isHidden());
    EXPECT_EQ(app().ignoringInteractionEventsCount(), 0);
}

TEST_F(RemotePinResetTest, CancellingTheOfferLeavesTheLockAsItWas) {
    LockService service(true);
    enable(true);
    launch();
    activate(service, 1);
    ASSERT_TRUE(lock().showingKeypad());
    const auto entry = lock().keypadViewController();
    ASSERT_TRUE(pressAlert(fnd::localized("Cancel")));
    settle(1);
    EXPECT_FALSE(delegate->baseViewController()->presentedViewController());
    EXPECT_EQ(lock().keypadViewController(), entry);
    EXPECT_EQ(ann->securityType(), QNAccount::SecurityTypePassword);
    EXPECT_EQ(ann->pin(), std::optional<std::string>("1234"));
}

} // namespace
