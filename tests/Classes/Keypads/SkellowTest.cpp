#include "Classes/Keypads/Shared/Skellow.h"

#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/LocationManager.h"

#include "Classes/support/AccountsFixture.h"
#include "support/Command.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"
#include "support/TestCamera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

struct Recorded {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
};

// The form as it arrived: every pair decoded, in order.
std::vector<std::pair<std::string, std::string>> decodedForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        std::size_t eq = pair.find('=');
        auto name = fnd::text::formURLDecodedString(pair.substr(0, eq));
        auto value = fnd::text::formURLDecodedString(eq == std::string::npos ? "" : pair.substr(eq + 1));
        pairs.emplace_back(name.value_or("<malformed>"), value.value_or("<malformed>"));
        start = end + 1;
    }
    return pairs;
}

std::map<std::string, std::string> formMap(const std::string& body) {
    auto pairs = decodedForm(body);
    return {pairs.begin(), pairs.end()};
}

// Records every request to the remote lock service and answers as the test says.
class RecordingService {
public:
    explicit RecordingService(httplib::Server& server) {
        auto record = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            requests_.push_back({request.method, request.path, request.get_header_value("Content-Type"),
                                 request.body});
            if (request.path.rfind("/device/register/", 0) == 0) {
                response.status = registerStatus_;
                response.set_content(registerReply_, "text/plain");
            } else if (request.path.rfind("/device/status/", 0) == 0) {
                response.set_content(statusReply_, "text/xml");
            } else {
                response.set_content("ok", "text/plain");
            }
        };
        server.Post(R"(/device/.*)", record);
        server.Get(R"(/device/.*)", record);
    }

    void setRegisterReply(std::string reply, int status = 200) {
        std::lock_guard lock(mutex_);
        registerReply_ = std::move(reply);
        registerStatus_ = status;
    }
    void setStatusReply(std::string reply) {
        std::lock_guard lock(mutex_);
        statusReply_ = std::move(reply);
    }
    std::vector<Recorded> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Recorded> requests_;
    std::string registerReply_ = "1";
    int registerStatus_ = 200;
    std::string statusReply_;
};

class SkellowTest : public testsupport::AccountsFixture {
protected:
    SkellowTest() : service(server.server()) {
        server.start();
        fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", server.url(""));
        fnd::URLConnection::trustOnlyCertificatesForTesting(server.certificate());
        deviceID = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
        fnd::TimeZone::setDefault("UTC");
    }
    ~SkellowTest() override {
        fnd::environment::unset("TAMBLOR_INFO_SkellowBaseURL");
        fnd::TimeZone::setDefault("UTC");
        svc::LocationManager::resetForTesting();
        av::CaptureDevice::resetForTesting();
        fnd::Device::resetForTesting();
        fnd::URLConnection::trustOnlyCertificatesForTesting("");
    }

    void setDataTypes(std::int32_t types) { settings().remoteReset()->setDataTypes(types); }

    testsupport::ManualClock clock; // the wall clock reads 2023-11-14 22:13:20 UTC
    testsupport::HTTPTestServer server{testsupport::HTTPTestServer::Scheme::HTTPS};
    RecordingService service;
    std::string deviceID;
};

TEST_F(SkellowTest, RegistrationSucceedsOnlyOnTheExactReplyOne) {
    struct Case {
        std::string reply;
        int status;
        bool registered;
    } cases[] = {
        {"1", 200, true},
        {"1\n", 200, false},
        {"", 200, false},
        {"0", 200, false},
        {"1", 500, true}, // the status code is not looked at
        {"<html>Internal error</html>", 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        service.clear();
        service.setRegisterReply(c.reply, c.status);
        EXPECT_EQ(std::make_shared<Skellow>()->registerEmail("owner@example.org", "1234"), c.registered);
        auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/device/register/" + deviceID);
        EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    }
}

TEST_F(SkellowTest, RegistrationFormCarriesNamesAndValuesIntact) {
    auto config = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone);
    config.name = "Ann & Bob's = +1 Tëléfono";
    fnd::Device::configure(config);

    ASSERT_TRUE(std::make_shared<Skellow>()->registerEmail("ann+vault@example.org", "12&=+ 4"));
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    auto form = decodedForm(requests[0].body);
    // Three pairs, however many "&" and "=" the values hold.
    ASSERT_EQ(form.size(), 3u) << requests[0].body;
    auto fields = formMap(requests[0].body);
    EXPECT_EQ(fields["email"], "ann+vault@example.org");
    EXPECT_EQ(fields["device_name"], "Ann & Bob's = +1 Tëléfono");
    EXPECT_EQ(fields["pin"], "12&=+ 4");
}

TEST_F(SkellowTest, PlainValuesGoOutUnchanged) {
    EXPECT_EQ(Skellow::formBody({{"pin", "1234"}, {"hasPicture", "1"}, {"ts", "1700000000.000000"}}),
              "pin=1234&hasPicture=1&ts=1700000000.000000");
    EXPECT_EQ(Skellow::formBody({}), "");
}

TEST_F(SkellowTest, FailureReportHasSixFieldsOrEightWithAKnownPosition) {
    struct Case {
        const char* name;
        std::int32_t dataTypes;
        bool authorised;
        std::optional<svc::LocationCoordinate> fix;
        std::size_t fields;
        const char* hasPicture;
    } cases[] = {
        {"no options", 0, false, std::nullopt, 6, "0"},
        {"photo only", 1, true, svc::LocationCoordinate{48.85, 2.35}, 6, "1"},
        {"location not authorised", 3, false, std::nullopt, 6, "1"},
        {"location authorised, no fix yet", 2, true, std::nullopt, 6, "0"},
        {"location with a fix", 2, true, svc::LocationCoordinate{48.85, -2.35}, 8, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        setDataTypes(c.dataTypes);
        svc::LocationManager::resetForTesting();
        if (c.authorised) svc::LocationManager::authorizeForTesting(c.fix);

        std::make_shared<Skellow>()->registerInvalidLogin("9999");
        auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/device/invalid/" + deviceID);
        EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
        auto form = decodedForm(requests[0].body);
        EXPECT_EQ(form.size(), c.fields);
        auto fields = formMap(requests[0].body);
        EXPECT_EQ(fields["local_time"], "2023-11-14 22:13:20 +0000");
        EXPECT_EQ(fields["ts"], "1700000000.000000");
        EXPECT_EQ(fields["tz"], "0");
        EXPECT_EQ(fields["hasPicture"], c.hasPicture);
        EXPECT_EQ(fields.count("pin"), 1u);
        EXPECT_EQ(fields.count("currentPin"), 1u);
        if (c.fields == 8) {
            EXPECT_EQ(fields["lat"], "48.850000");
            EXPECT_EQ(fields["lng"], "-2.350000");
        }
    }
}

TEST_F(SkellowTest, FailureReportGivesTheZoneOffsetEastPositive) {
    struct Case {
        const char* zone;
        const char* tz;
    } cases[] = {{"America/New_York", "-18000"}, {"Asia/Tokyo", "32400"}, {"UTC", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        service.clear();
        fnd::TimeZone::setDefault(c.zone);
        std::make_shared<Skellow>()->registerInvalidLogin("1");
        auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        auto fields = formMap(requests[0].body);
        EXPECT_EQ(fields["tz"], c.tz);
        EXPECT_EQ(fields["local_time"], "2023-11-14 22:13:20 +0000"); // always written in UTC
    }
}

TEST_F(SkellowTest, StatusFlagsComeFromTheDictionaryList) {
    auto plist = [](fnd::Dictionary d, fnd::Value::Format format) {
        auto data = fnd::Value(std::move(d)).toPlistData(format);
        return std::string(data.begin(), data.end());
    };
    struct Case {
        const char* name;
        std::string reply;
        bool pin;
        bool device;
    } cases[] = {
        {"xml, pin only", plist({{"resetPin", true}, {"resetDevice", false}}, fnd::Value::Format::XML), true, false},
        {"binary, both", plist({{"resetPin", true}, {"resetDevice", true}}, fnd::Value::Format::Binary), true, true},
        {"entries missing", "<plist version=\"1.0\"><dict/></plist>", false, false},
        {"not a property list", "resetPin=1", false, false},
        {"array root", "<plist version=\"1.0\"><array><true/></array></plist>", false, false},
        {"empty", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        service.setStatusReply(c.reply);
        auto client = std::make_shared<Skellow>();
        client->updateStatus();
        EXPECT_EQ(client->needsPinReset(), c.pin);
        EXPECT_EQ(client->needsDeviceReset(), c.device);
        auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, "/device/status/" + deviceID);
    }
}

TEST_F(SkellowTest, NoServiceMeansFailureAndNoFlags) {
    fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", ("https://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort())));
    auto client = std::make_shared<Skellow>();
    EXPECT_FALSE(client->registerEmail("owner@example.org", "1234"));
    client->updateStatus();
    EXPECT_FALSE(client->needsPinReset());
    EXPECT_FALSE(client->needsDeviceReset());
    client->registerInvalidLogin("1"); // lost without a retry, and without harm
}

TEST_F(SkellowTest, AnAddressThatIsNotHTTPSIsSentNothingAndNoPictureIsTaken) {
    testsupport::HTTPTestServer plain;
    RecordingService recorder(plain.server());
    plain.start();
    auto front = std::make_shared<testsupport::TestCamera>();
    av::CaptureDevice::installDevicesForTesting(
        {testsupport::TestCamera::device(front, av::CaptureDevicePosition::Front, "front")});
    for (const std::string& base : std::vector<std::string>{plain.url(""), "ftp://127.0.0.1:1", "127.0.0.1", ""}) {
        SCOPED_TRACE(base);
        fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", base);
        EXPECT_FALSE(Skellow::usesVerifiedService());
        for (const char* kind : {"register", "invalid", "status", "picture"})
            EXPECT_FALSE(Skellow::serviceAddress(kind)) << kind;
        auto client = std::make_shared<Skellow>();
        EXPECT_FALSE(client->registerEmail("owner@example.org", "1234"));
        client->registerInvalidLogin("9999");
        EXPECT_FALSE(client->updateStatus());
        Skellow::capturePicture();
    }
    EXPECT_EQ(front->starts(), 0) << "no picture is taken that could not be sent";
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_EQ(service.count(), 0u);
}

// A TLS server on 127.0.0.1 with a certificate made for the test.
class TLSService {
public:
    TLSService() {
        cert = dir.file("cert.pem");
        key = dir.file("key.pem");
        auto made = runCommand("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                               "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                               shellQuote(key) + " -out " + shellQuote(cert) + " 2>/dev/null");
        if (made.status != 0) throw std::runtime_error("openssl could not make a certificate");
        server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        server->set_keep_alive_max_count(1);
        // A handshake on a busy machine may take longer than the library's few seconds.
        server->set_read_timeout(60);
        server->set_write_timeout(60);
        recorder = std::make_unique<RecordingService>(*server);
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
    }
    ~TLSService() {
        server->stop();
        thread.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port); }

    testsupport::TempDir dir;
    std::string cert, key;
    std::unique_ptr<httplib::SSLServer> server;
    std::unique_ptr<RecordingService> recorder;
    int port = -1;
    std::thread thread;
};

TEST_F(SkellowTest, HTTPSRefusesAnUntrustedCertificateAndCarriesThePINsWhenTrusted) {
    TLSService tls;
    fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", tls.url());
    auto restricted = addAccount("Guest");
    restricted->setAccountType(QNAccount::AccountTypeRestricted);
    restricted->setPin("4321");

    // Nothing leaves the device for a server whose certificate no authority vouches for.
    EXPECT_FALSE(std::make_shared<Skellow>()->registerEmail("owner@example.org", "1234"));
    std::make_shared<Skellow>()->registerInvalidLogin("9999");
    EXPECT_EQ(tls.recorder->count(), 0u);

    fnd::URLConnection::trustOnlyCertificatesForTesting(tls.cert);
    EXPECT_TRUE(std::make_shared<Skellow>()->registerEmail("owner@example.org", "1234"));
    std::make_shared<Skellow>()->registerInvalidLogin("9999");
    auto requests = tls.recorder->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(formMap(requests[0].body)["pin"], "1234");
    auto report = formMap(requests[1].body);
    EXPECT_EQ(report["pin"], "9999");
    // With no administrator account, the first account is the default one.
    EXPECT_EQ(report["currentPin"], "4321");
}

TEST_F(SkellowTest, IntruderPictureIsUploadedAsAJPEGThatDecodes) {
    auto front = std::make_shared<testsupport::TestCamera>();
    av::CaptureDevice::installDevicesForTesting(
        {testsupport::TestCamera::device(front, av::CaptureDevicePosition::Front, "front")});

    Skellow::capturePicture();
    ASSERT_TRUE(front->push(0, 0, 255));
    testsupport::turnMainLoopUntil([&] { return service.count() == 1; });
    auto requests = service.requests();
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/device/picture/" + deviceID);
    EXPECT_EQ(requests[0].contentType, "image/jpg");

    testsupport::TempDir dir;
    std::ofstream(dir.file("picture.jpg"), std::ios::binary) << requests[0].body;
    auto decoded = runCommand("djpeg -pnm " + shellQuote(dir.file("picture.jpg")));
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.output.substr(0, 11), "P6\n480 360\n");
    EXPECT_FALSE(front->isRunning());
}

TEST_F(SkellowTest, AFrameThatGivesNoPictureSendsNothingAndTurnsTheCameraOff) {
    auto front = std::make_shared<testsupport::TestCamera>();
    av::CaptureDevice::installDevicesForTesting(
        {testsupport::TestCamera::device(front, av::CaptureDevicePosition::Front, "front")});
    auto client = std::make_shared<Skellow>();
    std::weak_ptr<Skellow> weak = client;
    client->capturePictureWithCamera();
    client.reset();
    ASSERT_FALSE(weak.expired()) << "waits for the camera";

    ASSERT_TRUE(front->pushSized(40000, 1));
    testsupport::turnMainLoopUntil([&] { return weak.expired(); });
    EXPECT_FALSE(front->isRunning());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(service.count(), 0u);
}

TEST_F(SkellowTest, WithoutACameraNothingIsSentAndNothingLingers) {
    av::CaptureDevice::installDevicesForTesting({});
    auto client = std::make_shared<Skellow>();
    std::weak_ptr<Skellow> weak = client;
    client->capturePictureWithCamera();
    client.reset();
    EXPECT_TRUE(weak.expired());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(service.count(), 0u);
}

} // namespace
