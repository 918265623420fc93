#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/Relaymark/RMAlertMessage.h"
#include "External/libraries/Relaymark/RMHTMLMessage.h"
#include "External/libraries/Relaymark/RMRequest.h"
#include "External/libraries/Relaymark/RMRequestQueue.h"
#include "External/libraries/Relaymark/RMResponseParser.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/HTTPTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScopedSandbox.h"

#include "support/MainLoopWaits.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <mutex>

namespace {

struct Recorded {
    std::string method;
    std::string path;
    std::string target; // as sent, escapes kept
    std::string contentType;
    std::multimap<std::string, std::string> params;
    std::map<std::string, std::string> files; // part name → content
    std::map<std::string, std::string> fileNames;
};

// The messaging service as the tests play it: every request is recorded; the reply is the
// document set for the path's first segment after "app" ("launch", "event", "feedback").
class RecordingService {
public:
    RecordingService() {
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            Recorded entry{request.method,
                           request.path,
                           request.target,
                           request.get_header_value("Content-Type"),
                           {},
                           {},
                           {}};
            for (const auto& [name, value] : request.params)
                entry.params.emplace(name, value);
            for (const auto& [name, file] : request.files) {
                if (file.filename.empty()) {
                    entry.params.emplace(name, file.content);
                } else {
                    entry.files[name] = file.content;
                    entry.fileNames[name] = file.filename;
                }
            }
            std::string reply;
            {
                std::lock_guard guard(mutex_);
                recorded_.push_back(entry);
                for (const auto& [kind, document] : replies_)
                    if (request.path.find("/app/" + kind + "/") != std::string::npos) reply = document;
            }
            response.set_content(reply, "text/xml");
        };
        server_.server().Post(".*", handler);
        server_.server().Get(".*", handler);
        server_.start();
    }

    void reply(const std::string& kind, const std::string& document) {
        std::lock_guard guard(mutex_);
        replies_[kind] = document;
    }
    std::vector<Recorded> recorded() const {
        std::lock_guard guard(mutex_);
        return recorded_;
    }
    std::size_t count() const {
        std::lock_guard guard(mutex_);
        return recorded_.size();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

private:
    testsupport::HTTPTestServer server_;
    mutable std::mutex mutex_;
    std::vector<Recorded> recorded_;
    std::map<std::string, std::string> replies_;
};

std::string param(const Recorded& entry, const std::string& name) {
    auto found = entry.params.find(name);
    return found == entry.params.end() ? std::string("<absent>") : found->second;
}

const std::string kCode = "0123456789abcdef0123456789abcdef";

class RelaymarkTest : public ::testing::Test {
protected:
    RelaymarkTest() {
        fnd::environment::set("TAMBLOR_INFO_RMServiceHost", service_.host());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    }
    ~RelaymarkTest() override {
        Relaymark::resetForTesting();
        fnd::Reachability::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_RMServiceHost");
        fnd::environment::unset("TAMBLOR_INFO_CFBundleVersion");
    }

    // Moves the worker on, a second at a time, until `done` holds (the outcome never depends on
    // how fast the worker runs: a second given too early is simply followed by another).
    bool driveUntil(const std::function<bool()>& done) {
        for (int step = 0; step < 100; ++step) {
            if (fnd::RunLoop::main().runUntil(done, 0.1)) return true;
            clock_.advance(1.0);
        }
        return testsupport::turnMainLoopUntil(done);
    }

    testsupport::ScopedSandbox sandbox_;
    testsupport::ManualClock clock_;
    RecordingService service_;
};

// A delegate that counts what it hears, for the queue's own tests.
struct CountingDelegate : RMRequestDelegate {
    std::atomic<int> finished{0};
    std::atomic<int> withResponse{0};
    void rmRequestDidFinish(RMRequest&, const RMResponse* response) override {
        ++finished;
        if (response) ++withResponse;
    }
};

} // namespace

TEST(RMRequestBody, FormFieldsAreEscapedAndMultipartPartsComeInOrder) {
    RMRequest request;
    request.setParameters({{"description", "a&b=c d\nline"}});
    RMRequest::Body form = request.makeBody("B");
    std::string text(form.bytes.begin(), form.bytes.end());
    EXPECT_EQ(form.contentType, "application/x-www-form-urlencoded");
    EXPECT_NE(text.find("description=a%26b%3Dc+d%0Aline"), std::string::npos) << text;
    EXPECT_NE(text.find("app_identifier=com.brellix.tamblor2"), std::string::npos);

    fnd::Dictionary ten;
    for (int i = 0; i < 10; ++i)
        ten["field" + std::to_string(i)] = i;
    RMRequest multi;
    multi.setParameters(ten);
    multi.setBinaryParameters({{"filedata", fnd::Data{'x', 'y'}}});
    RMRequest::Body body = multi.makeBody("BOUNDARY");
    std::string parts(body.bytes.begin(), body.bytes.end());
    EXPECT_EQ(body.contentType, "multipart/form-data; boundary=BOUNDARY");
    EXPECT_EQ(
        parts.rfind(
            "--BOUNDARY\r\nContent-Disposition: form-data; name=\"filedata\"; filename=\"test.file\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\nxy\r\n",
            0),
        0u);
    std::size_t fileParts = 0, fieldParts = 0, at = 0;
    while ((at = parts.find("filename=\"test.file\"", at)) != std::string::npos)
        ++fileParts, ++at;
    at = 0;
    while ((at = parts.find("name=\"field", at)) != std::string::npos)
        ++fieldParts, ++at;
    EXPECT_EQ(fileParts, 1u);
    EXPECT_EQ(fieldParts, 10u);
    EXPECT_GT(parts.find("name=\"field0\""), parts.find("test.file"));
    EXPECT_EQ(parts.substr(parts.size() - 14), "--BOUNDARY--\r\n");
}

TEST(RMResponseParserTest, StatusAndTypedPropertiesMalformedKeepsWhatWasRead) {
    struct Case {
        const char* document;
        int code;
        fnd::Dictionary properties;
    } cases[] = {
        {"<r><status code=\"1\" message=\"ok\"/><property key=\"n\" type=\"integer\">42</property>"
         "<property key=\"f\" type=\"float\">2.5</property><property key=\"b\" type=\"bool\">YES</property>"
         "<property key=\"t\">hello</property><property type=\"integer\">7</property></r>",
         1,
         {{"n", 42}, {"f", 2.5}, {"b", 1.0}, {"t", "hello"}}},
        {"<r><status code=\"0\"/><property key=\"b\" type=\"bool\">no</property></r>", 0, {{"b", 0.0}}},
        {"<r><status code=\"3\"/><property key=\"a\">x</property><broken", 3, {{"a", "x"}}},
    };
    for (const Case& c : cases) {
        RMResponse response;
        RMResponseParser(response).parse(c.document);
        ASSERT_TRUE(response.status) << c.document;
        EXPECT_EQ(response.status->code, c.code);
        EXPECT_EQ(response.properties, c.properties) << c.document;
    }
    RMResponse none;
    EXPECT_FALSE(RMResponseParser(none).parse("not xml"));
    EXPECT_FALSE(none.status);
    EXPECT_EQ((RMStatus{2, "m"}.description()), "Status: 2 - m");
}

TEST(RMResponseParserTest, MessagesActionsLinksAndDisplaysAsTheReplyDescribesThem) {
    RMResponse response;
    RMResponseParser(response).parse(
        "<reply><status code=\"1\"/>"
        "<message id=\"7\" title=\"Hello\"><content>Rate us?</content>"
        "<action text=\"Sure\" style=\"ok\"><link type=\"external\" url=\"http://127.0.0.1/rate\"/></action>"
        "<action text=\"Quit\" style=\"cancel\" shouldExit=\"1\"/>"
        "<action text=\"Later\" style=\"cancel\"><link type=\"sideways\" url=\"x\"/></action>"
        "<action text=\"Odd\" style=\"fancy\"/>"
        "<action text=\"Ping\" style=\"button\"><link type=\"callback\" url=\"http://127.0.0.1/cb\"/></action>"
        "</message>"
        "<message id=\"8\" title=\"\" url=\"http://127.0.0.1/page\" closeButtonDelay=\"-1\">"
        "<content>Before <b>bold</b> after</content><action text=\"Ignored\" style=\"ok\"/></message>"
        "<message id=\"9\"><content><![CDATA[hidden]]></content></message>"
        "<display type=\"message\" id=\"8\"/><display type=\"other\" id=\"7\"/></reply>");
    ASSERT_EQ(response.messages.size(), 3u);

    auto* alert = dynamic_cast<RMAlertMessage*>(response.messages[0].get());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->identifier, 7);
    EXPECT_EQ(alert->title, "Hello");
    EXPECT_EQ(alert->content, "Rate us?");
    ASSERT_EQ(alert->actions.size(), 4u); // the unknown style is dropped
    EXPECT_EQ(alert->actions[0].style, RMAction::Ok);
    ASSERT_TRUE(alert->actions[0].link);
    EXPECT_EQ(alert->actions[0].link->type, RMLink::External);
    EXPECT_EQ(alert->actions[0].link->url, "http://127.0.0.1/rate");
    // Exiting makes a plain button, whatever the style says.
    EXPECT_EQ(alert->actions[1].style, RMAction::Button);
    EXPECT_TRUE(alert->actions[1].shouldExit);
    EXPECT_EQ(alert->actions[2].style, RMAction::Cancel);
    EXPECT_FALSE(alert->actions[2].link); // unknown link type dropped
    EXPECT_EQ(alert->actions[3].link->type, RMLink::Callback);

    auto* page = dynamic_cast<RMHTMLMessage*>(response.messages[1].get());
    ASSERT_TRUE(page); // a url makes a web page even with actions inside
    EXPECT_EQ(page->url, "http://127.0.0.1/page");
    EXPECT_EQ(page->closeButtonDelay, -1);
    EXPECT_EQ(page->title, "");
    EXPECT_EQ(page->content, ""); // text with markup inside ends empty
    EXPECT_EQ(response.messages[2]->content, ""); // CDATA is not text

    ASSERT_EQ(response.appItems.size(), 2u);
    EXPECT_EQ(response.appItems[0].identifier, 8);
    EXPECT_EQ(response.appItems[1].identifier, 7);
    EXPECT_EQ(response.appItems[1].type, RMDisplay::Message);
}

TEST_F(RelaymarkTest, QueueKeepsTwentySixSendsOnePerSecondInOrderAndTellsTheDelegate) {
    auto queue = std::make_shared<RMRequestQueue>();
    auto delegate = std::make_shared<CountingDelegate>();
    int accepted = 0;
    for (int i = 0; i < 30; ++i) {
        auto request = std::make_shared<RMRequest>();
        request->setHost(service_.host());
        request->setAction("app/launch/" + std::to_string(i));
        request->setDelegate(delegate);
        accepted += queue->queueRequest(request);
    }
    EXPECT_EQ(accepted, 26);

    queue->start();
    testsupport::turnMainLoopUntil([&] { return delegate->finished == 1; });
    EXPECT_EQ(service_.count(), 1u);
    clock_.advance(0.5);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate->finished, 1) << "the second send waits a whole second";
    EXPECT_EQ(service_.count(), 1u);
    clock_.advance(0.5);
    testsupport::turnMainLoopUntil([&] { return delegate->finished == 2; });
    EXPECT_EQ(service_.count(), 2u);

    ASSERT_TRUE(driveUntil([&] { return delegate->finished == 26; }));
    auto recorded = service_.recorded();
    ASSERT_EQ(recorded.size(), 26u);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(recorded[i].path, "/app/launch/" + std::to_string(i));
    EXPECT_EQ(delegate->withResponse, 26);
    queue->stop();
}

// Stopping and waiting lets a send under way end (so nothing it writes outlives the caller's files)
// and tells its delegate nothing.
TEST_F(RelaymarkTest, StopAndWaitReturnsOnceTheSendUnderWayHasEnded) {
    testsupport::HTTPTestServer slow;
    testsupport::Gate arrived, release;
    slow.server().Post(".*", [&](const httplib::Request&, httplib::Response& response) {
        arrived.open();
        release.wait();
        response.set_content("<r><status code=\"1\"/></r>", "text/xml");
    });
    slow.start();

    auto queue = std::make_shared<RMRequestQueue>();
    auto delegate = std::make_shared<CountingDelegate>();
    auto request = std::make_shared<RMRequest>();
    request->setHost("127.0.0.1:" + std::to_string(slow.port()));
    request->setAction("app/launch/x");
    request->setDelegate(delegate);
    ASSERT_TRUE(queue->queueRequest(request));
    queue->start();
    ASSERT_TRUE(arrived.wait());

    release.open();
    queue->stopAndWait();
    EXPECT_NE(request->response(), nullptr) << "the reply was read before stopAndWait returned";
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(delegate->finished, 0);

    // A queue with nothing under way stops at once, and so does one stopped twice.
    auto idle = std::make_shared<RMRequestQueue>();
    idle->start();
    idle->stopAndWait();
    idle->stopAndWait();
    EXPECT_FALSE(idle->running());
}

TEST_F(RelaymarkTest, NothingIsSentWithoutAnApplicationCode) {
    Relaymark& client = Relaymark::sharedInstance();
    EXPECT_FALSE(client.registerEvent("play-video"));
    EXPECT_FALSE(client.launchedWithAppCode(std::nullopt));
    client.log("line", "net");
    EXPECT_FALSE(client.logSend("net"));
    EXPECT_FALSE(client.checkRegistered());
    EXPECT_EQ(client.requestQueue().waitingCount(), 0u);
    EXPECT_TRUE(client.logForCategory("net"));
}

TEST_F(RelaymarkTest, LaunchAndEventReachTheServiceWithTheDeviceFields) {
    Relaymark& client = Relaymark::sharedInstance();
    ASSERT_TRUE(client.launchedWithAppCode(kCode));
    ASSERT_TRUE(client.registerEvent("play-video"));
    ASSERT_TRUE(client.registerEvent("name with/slash"));
    ASSERT_TRUE(driveUntil([&] { return service_.count() == 3; }));

    auto recorded = service_.recorded();
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].path, "/app/launch/" + kCode);
    EXPECT_EQ(recorded[1].path, "//app/event/play-video/" + kCode);
    EXPECT_EQ(recorded[2].target, "//app/event/name%20with%2Fslash/" + kCode);
    const Recorded& launch = recorded[0];
    EXPECT_EQ(launch.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(param(launch, "device_udid").size(), 36u);
    EXPECT_EQ(param(launch, "device_udid"), param(recorded[1], "device_udid"));
    EXPECT_EQ(param(launch, "device_model"), fnd::Device::model());
    EXPECT_EQ(param(launch, "device_version"), "6.1");
    EXPECT_EQ(param(launch, "device_platform"), fnd::Device::machine());
    EXPECT_EQ(param(launch, "app_version"), "2.0.0");
    EXPECT_EQ(param(launch, "app_identifier"), "com.brellix.tamblor2");
    EXPECT_EQ(param(launch, "locale_current"), fnd::Locale::current().identifier());
}

TEST_F(RelaymarkTest, LaunchRepliesMergeAndPersistPropertiesOnlyWithANonZeroStatus) {
    int updates = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kRelaymarkNotificationApplicationPropertiesUpdated, nullptr,
        [&](const fnd::Notification&) { ++updates; });
    Relaymark& client = Relaymark::sharedInstance();
    client.setApplicationProperties({{"kept", "old"}, {"a", 0}});
    updates = 0;

    service_.reply("launch", "<r><status code=\"0\"/><property key=\"a\" type=\"integer\">9</property></r>");
    client.launchedWithAppCode(kCode);
    ASSERT_TRUE(driveUntil([&] { return service_.count() == 1; }));
    service_.reply("launch", "<r><status code=\"1\"/><property key=\"a\" type=\"integer\">5</property>"
                             "<property key=\"b\" type=\"bool\">true</property></r>");
    client.launchedWithAppCode(kCode);
    ASSERT_TRUE(driveUntil([&] { return updates == 1; }));

    fnd::Dictionary expected{{"kept", "old"}, {"a", 5}, {"b", 1.0}};
    EXPECT_EQ(client.applicationProperties(), expected);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);

    // A new process finds them in the defaults.
    Relaymark::resetForTesting();
    fnd::UserDefaults::resetForTesting();
    EXPECT_EQ(Relaymark::sharedInstance().applicationProperties(), expected);
}

TEST_F(RelaymarkTest, LogLinesCarryTimestampAndSourceAndPurgePastTheLimit) {
    Relaymark& client = Relaymark::sharedInstance();
    client.log("plain", "cat");
    client.log("sourced", "cat", "/src/dir/Source.m", 12);
    const std::string stamp = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ";
    ASSERT_TRUE(client.logForCategory("cat"));
    EXPECT_THAT(*client.logForCategory("cat"),
                testing::MatchesRegex(stamp + "plain\n" + stamp + "\\[Source\\.m:12\\] sourced\n"));
    EXPECT_EQ(client.logCategories(), (std::vector<std::string>{"cat"}));
    EXPECT_FALSE(client.logForCategory("other"));

    std::string chunk(1000, 'x');
    std::size_t lastLength = 0;
    for (int i = 0; i < 200; ++i) {
        client.log(chunk, "big");
        std::size_t length = client.logForCategory("big")->size();
        if (length < lastLength) {
            EXPECT_EQ(*client.logForCategory("big"), "-- Auto Purge --\n");
            return;
        }
        EXPECT_LE(length, Relaymark::kLogPurgeLength);
        lastLength = length;
    }
    FAIL() << "the buffer was never purged";
}

TEST_F(RelaymarkTest, LogUploadsSendTheTextWholeAsFormOrWithAFile) {
    Relaymark& client = Relaymark::sharedInstance();
    client.launchedWithAppCode(kCode);
    client.log("a&b=c\nnext", "connection logs");
    std::string first = *client.logForCategory("connection logs");
    std::string attachment = sandbox_.dir().file("attached.txt");
    ASSERT_TRUE(fnd::FileManager::writeData(attachment, std::string_view("file body"), true));

    EXPECT_FALSE(client.logSend("missing", "d", "e"));
    ASSERT_TRUE(client.logSend("connection logs", "it broke & more", "me@example.org"));
    EXPECT_FALSE(client.logForCategory("connection logs"));
    client.log("second", "connection logs");
    std::string second = *client.logForCategory("connection logs");
    ASSERT_TRUE(client.logSend("connection logs", "with file", std::nullopt,
                               fnd::URL::fileURLWithPath(attachment).absoluteString()));
    ASSERT_TRUE(driveUntil([&] { return service_.count() == 3; }));

    auto recorded = service_.recorded();
    const Recorded& form = recorded[1];
    EXPECT_EQ(form.target, "//app/feedback/connection%20logs/" + kCode);
    EXPECT_EQ(form.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(param(form, "data"), first);
    EXPECT_EQ(param(form, "description"), "it broke & more");
    EXPECT_EQ(param(form, "email_address"), "me@example.org");
    EXPECT_EQ(param(form, "device_model"), fnd::Device::model());

    const Recorded& multi = recorded[2];
    EXPECT_NE(multi.contentType.find("multipart/form-data; boundary="), std::string::npos);
    EXPECT_EQ(param(multi, "data"), second);
    EXPECT_EQ(param(multi, "description"), "with file");
    EXPECT_EQ(param(multi, "email_address"), "<absent>");
    EXPECT_EQ(param(multi, "filename"), "attached.txt");
    EXPECT_EQ(multi.files.at("filedata"), "file body");
    EXPECT_EQ(multi.fileNames.at("filedata"), "test.file");
}

TEST_F(RelaymarkTest, LogsAreKeptWhenTheUploadIsDroppedOrNeverArrives) {
    Relaymark& client = Relaymark::sharedInstance();
    client.requestQueue().stop();
    client.launchedWithAppCode(kCode);
    for (int i = 0; i < 25; ++i)
        client.registerEvent("filler");
    client.log("precious", "cat");
    std::string text = *client.logForCategory("cat");
    EXPECT_FALSE(client.logSend("cat", "full queue"));
    EXPECT_EQ(client.logForCategory("cat"), text);

    // A service that is not there: the text comes back ahead of what was logged meanwhile.
    Relaymark::resetForTesting();
    fnd::environment::set("TAMBLOR_INFO_RMServiceHost", ("127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort())));
    Relaymark& offline = Relaymark::sharedInstance();
    offline.launchedWithAppCode(kCode);
    offline.log("first", "cat");
    std::string sent = *offline.logForCategory("cat");
    ASSERT_TRUE(offline.logSend("cat"));
    offline.log("later", "cat");
    std::string later = *offline.logForCategory("cat");
    ASSERT_TRUE(driveUntil([&] { return offline.logForCategory("cat") == sent + later; }));
}

TEST_F(RelaymarkTest, UpgradeEventOnlyWhenTheVersionChanged) {
    struct Case {
        std::optional<std::string> stored;
        std::string current;
        std::optional<std::string> event;
    } cases[] = {
        {std::nullopt, "2.0", std::nullopt},
        {"2.0", "2.1", "upgrade-2-1"},
        {"2.1", "2.1", std::nullopt},
        {"2.1", "2.1.3", "upgrade-2-1-3"},
    };
    Relaymark& client = Relaymark::sharedInstance();
    client.requestQueue().stop();
    client.launchedWithAppCode(kCode);
    auto& defaults = fnd::UserDefaults::standard();
    for (const Case& c : cases) {
        if (c.stored)
            defaults.setObject(*c.stored, "RelaymarkLastKnownBundleVersion");
        else
            defaults.removeObjectForKey("RelaymarkLastKnownBundleVersion");
        fnd::environment::set("TAMBLOR_INFO_CFBundleVersion", c.current);
        std::size_t before = client.requestQueue().waitingCount();
        client.registerUpgradeEvent();
        EXPECT_EQ(client.requestQueue().waitingCount() - before, c.event ? 1u : 0u) << c.current;
        EXPECT_EQ(defaults.stringForKey("RelaymarkLastKnownBundleVersion"), c.current);
    }
}

TEST_F(RelaymarkTest, ReachabilityPausesAndResumesTheQueue) {
    Relaymark& client = Relaymark::sharedInstance();
    EXPECT_TRUE(client.serviceAvailable());
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    EXPECT_TRUE(client.requestQueue().paused());
    EXPECT_FALSE(client.serviceAvailable());
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWWAN);
    EXPECT_FALSE(client.requestQueue().paused());
    EXPECT_TRUE(client.requestQueue().running());
    EXPECT_TRUE(client.serviceAvailable());
}
