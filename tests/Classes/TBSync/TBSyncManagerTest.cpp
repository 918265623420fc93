// The sync engine against the fake sync service over TLS, and its storage access against our
// object-storage fake (which checks every signature) and s3rver, on the manual clock.

#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "Classes/TBSync/TBSyncBlockingDownload.h"
#include "Classes/support/TBSyncStoreStandIn.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/S3Client.h"
#include "Platform/UIKit/Application.h"
#include "support/Command.h"
#include "support/LogCapture.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/MorwenthService.h"
#include "support/S3Fake.h"
#include "support/S3rverProcess.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <ctime>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using SyncService = testsupport::MorwenthService;
using SyncReach = fnd::Reachability::Status;

using tbsynctest::Report;
using tbsynctest::Store;

std::string syncStoredBytes(std::size_t size, unsigned seed = 3) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string bodyText(const std::optional<fnd::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

class TBSyncManagerTest : public testing::Test {
public:
    TBSyncManagerTest() {
        // The caches folder is remembered per process: this test's sandbox has its own.
        ApplicationCategories::resetForTesting();
        ui::Application::resetForTesting();
        fnd::Reachability::resetForTesting();
        TBSyncManager::resetForTesting();
        fnd::Reachability::setOverrideStatus(SyncReach::ReachableViaWiFi);
        engine = TBSyncManager::sharedPointer();
        engine->setDelegate(store);
    }
    ~TBSyncManagerTest() override {
        engine.reset();
        TBSyncManager::resetForTesting();
        fnd::Reachability::resetForTesting();
        ui::Application::resetForTesting();
        ApplicationCategories::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_MorwenthStorageHost");
    }

    // Runs the engine's queued requests and then their completions, as often as they queue more.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            engine->requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
    }
    // Moves the clock in steps of a second, settling after each, so a timer's check has its
    // answer before the next tick.
    void advance(double seconds) {
        for (double done = 0; done < seconds; done += 1) {
            clock.advance(1);
            settle();
        }
    }
    int requestsTo(const std::string& part) {
        int count = 0;
        for (const auto& request : service.requests()) count += request.target.find(part) != std::string::npos;
        return count;
    }
    // The service trusts both its own certificate and the storage's.
    void trustServiceAndStorage() {
        const std::string pem = tmp.file("trusted.pem");
        std::ofstream out(pem);
        for (const std::string& path : {service.certificatePath(), testsupport::storageCertificate().cert}) {
            std::ifstream in(path);
            out << in.rdbuf();
        }
        out.close();
        fnd::URLConnection::trustOnlyCertificatesForTesting(pem);
    }
    // This device registered at the service with the storage's keys, and the engine's first check
    // done (0, 7, 4).
    void signIn(const SyncService::StorageKeys& keys, const std::string& storageEndpoint) {
        fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", storageEndpoint);
        service.setStorageKeys(keys);
        service.registerDevice(email, device);
        engine->setEmail(email);
        engine->checkRegistrationStatus();
        settle();
        ASSERT_EQ(engine->registrationStatus(), 4);
        ASSERT_TRUE(engine->amazonClient());
    }
    void setQuota(float used, float total, float photos, float videos) {
        TBSyncUserStateResponse state;
        state.setQuota(TBSyncQuota(used, total, photos, videos));
        engine->syncUserState(state);
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir tmp;
    testsupport::ManualClock clock{fnd::Date::fromUnix(double(std::time(nullptr)))};
    SyncService service;
    std::shared_ptr<Store> store = std::make_shared<Store>();
    std::shared_ptr<TBSyncManager> engine;
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    std::string email = "ann@example.org";
};

// --- Registration ------------------------------------------------------------------------------------------

class TBSyncRegistrationTest : public TBSyncManagerTest {
public:
    void check() {
        engine->setEmail(email);
        engine->checkRegistrationStatus();
        settle();
    }
    void registerWithSpaces() {
        engine->registerEmail(" " + email.substr(0, 2) + " " + email.substr(2) + " ");
        settle();
        EXPECT_EQ(engine->email(), std::optional<std::string>(email));
    }
    SyncService& fake() { return service; }
    const std::string& deviceID() const { return device; }
    const std::string& mail() const { return email; }
    void tick(double seconds) { advance(seconds); }
};

struct RegistrationCase {
    const char* name;
    std::function<void(TBSyncRegistrationTest&, SyncService&)> arrange;
    std::function<void(TBSyncRegistrationTest&)> act;
    std::vector<Report> reports;
    std::int32_t status;
    bool polling;
    unsigned notificationTypes;
    int statusRequests;
};

TEST_F(TBSyncRegistrationTest, TransitionsAgainstTheService) {
    const std::string refused = R"({"status": 0, "message": "already registered"})";
    const RegistrationCase cases[] = {
        {"a launch with a registered device goes 0, 7, 4",
         [](TBSyncRegistrationTest& t, SyncService& s) { s.registerDevice(t.mail(), t.deviceID()); },
         [](TBSyncRegistrationTest& t) { t.check(); },
         {{7, false}, {4, false}, {4, true}}, 4, false, 5, 1},
        {"a device waiting for confirmation polls every 10 s and stops at REGISTERED",
         [](TBSyncRegistrationTest&, SyncService&) {},
         [](TBSyncRegistrationTest& t) {
             t.registerWithSpaces();
             EXPECT_EQ(t.engine->registrationStatus(), 3);
             EXPECT_TRUE(t.engine->registrationCheckRunning());
             t.tick(9);
             EXPECT_EQ(t.requestsTo("/registration_status/"), 0);
             t.tick(1);
             EXPECT_EQ(t.requestsTo("/registration_status/"), 1);
             t.tick(10);
             EXPECT_EQ(t.requestsTo("/registration_status/"), 2);
             EXPECT_TRUE(t.fake().confirmRegistration(t.mail(), t.deviceID()));
             t.tick(10);
             EXPECT_EQ(t.engine->registrationStatus(), 4);
             t.tick(30); // no more polling
         },
         {{3, true}, {7, false}, {4, false}, {4, true}}, 4, false, 5, 3},
        {"a denied device keeps the timer it had",
         [](TBSyncRegistrationTest&, SyncService&) {},
         [](TBSyncRegistrationTest& t) {
             t.registerWithSpaces();
             EXPECT_TRUE(t.fake().denyRegistration(t.mail(), t.deviceID()));
             t.tick(10);
         },
         {{3, true}, {6, true}}, 6, true, 0, 1},
        {"an HTML page gives 5, and the timer finds the device registered later",
         [](TBSyncRegistrationTest& t, SyncService& s) {
             s.registerDevice(t.mail(), t.deviceID());
             s.failRequests("/registration_status/", 1, SyncService::Failure::HTMLPage);
         },
         [](TBSyncRegistrationTest& t) {
             t.check();
             EXPECT_EQ(t.engine->registrationStatus(), 5);
             EXPECT_TRUE(t.engine->registrationCheckRunning());
             t.tick(10);
         },
         {{5, true}, {7, false}, {4, false}, {4, true}}, 4, false, 5, 2},
        {"a check without an e-mail gives 1 and tells no one",
         [](TBSyncRegistrationTest&, SyncService&) {},
         [](TBSyncRegistrationTest& t) {
             std::optional<std::int32_t> answered;
             t.engine->checkRegistrationStatus([&](std::int32_t status) { answered = status; });
             t.settle();
             EXPECT_EQ(answered, std::optional<std::int32_t>(1));
         },
         {}, 1, false, 0, 0},
        {"a refused registration of a registered device goes through 7",
         [refused](TBSyncRegistrationTest& t, SyncService& s) {
             s.registerDevice(t.mail(), t.deviceID());
             s.answerNext("/user/register/", refused);
         },
         [](TBSyncRegistrationTest& t) { t.registerWithSpaces(); },
         {{7, false}, {4, false}, {4, true}}, 4, false, 5, 1},
        {"a refused registration that finds no service starts no timer",
         [refused](TBSyncRegistrationTest&, SyncService& s) {
             s.answerNext("/user/register/", refused);
             s.failRequests("/registration_status/", 1, SyncService::Failure::HTMLPage);
         },
         [](TBSyncRegistrationTest& t) { t.registerWithSpaces(); },
         {{5, true}}, 5, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine, application and service state for each case.
        engine.reset();
        TBSyncManager::resetForTesting();
        ui::Application::resetForTesting();
        store = std::make_shared<Store>();
        engine = TBSyncManager::sharedPointer();
        engine->setDelegate(store);
        service.clearRequests();
        const std::string user = std::string("u") + std::to_string(&c - cases) + "@example.org";
        email = user;
        c.arrange(*this, service);
        c.act(*this);
        settle();
        EXPECT_EQ(store->reportsNow(), c.reports);
        EXPECT_EQ(engine->registrationStatus(), c.status);
        EXPECT_EQ(engine->isRegistered(), c.status == 4);
        EXPECT_EQ(engine->registrationCheckRunning(), c.polling);
        EXPECT_EQ(ui::Application::sharedApplication().requestedRemoteNotificationTypes(), c.notificationTypes);
        EXPECT_EQ(requestsTo("/registration_status/"), c.statusRequests);
        if (c.status == 4) {
            ASSERT_TRUE(engine->currentRegistration());
            EXPECT_TRUE(engine->storageSettings());
            EXPECT_TRUE(engine->userState());
        }
    }
}

TEST_F(TBSyncManagerTest, ACheckWhileOneRunsAnswersAtOnceAndSendsNothing) {
    service.registerDevice(email, device);
    auto& stall = service.stallNext("/registration_status/");
    engine->setEmail(email);
    engine->checkRegistrationStatus();
    stall.arrived.wait();
    std::optional<std::int32_t> second;
    engine->checkRegistrationStatus([&](std::int32_t status) { second = status; });
    EXPECT_EQ(second, std::optional<std::int32_t>(0)) << "answered at once with the status before";
    stall.release.open();
    settle();
    EXPECT_EQ(requestsTo("/registration_status/"), 1);
    EXPECT_EQ(engine->registrationStatus(), 4);
    // Once it ended, a check is sent again.
    engine->checkRegistrationStatus();
    settle();
    EXPECT_EQ(requestsTo("/registration_status/"), 2);
}

TEST_F(TBSyncManagerTest, WithoutADelegateReadsAnswerNoneAndWritesNo) {
    EXPECT_TRUE(engine->setExtendedAttribute("k", fnd::Value(1), "A/b.jpg"));
    EXPECT_EQ(engine->getExtendedAttribute("k", "A/b.jpg"), std::optional<fnd::Value>(fnd::Value("stored")));
    engine->setDelegate({});
    EXPECT_FALSE(engine->setExtendedAttribute("k", fnd::Value(1), "A/b.jpg"));
    EXPECT_FALSE(engine->getExtendedAttribute("k", "A/b.jpg"));
    // Usage without a delegate is all zeros.
    setQuota(10, 100, 4, 6);
    engine->quotaUpdated();
    EXPECT_EQ(engine->quota(), TBSyncQuota());
}

// --- Storage addresses -------------------------------------------------------------------------------------

TEST_F(TBSyncManagerTest, StorageAddressesAreSignedAndTheTokenStaysAtHome) {
    fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", "s3.localhost:4567");
    const std::string home = service.baseURL();
    // Without a session nothing is signed and no token is handed out.
    EXPECT_EQ(engine->storageResourceSignedURL("bkt.s3.localhost:4567/c/r/f.jpg"), "https://bkt.s3.localhost:4567/c/r/f.jpg");
    EXPECT_EQ(engine->storageResourceSignedURL(home + "/files/f.jpg"), home + "/files/f.jpg");

    TBSyncStorageSettingsResponse session;
    session.setBucket("bkt");
    session.setAPIKey("AKID");
    session.setSecretKey("secret");
    session.setSessionToken("token");
    session.setContainer("c");
    session.setSessionTokenDownload("DT1");
    session.setSessionExpiry(fnd::Clock::date());
    engine->setNewStorageSession(session);
    svc::S3Configuration configuration;
    configuration.endpoint = "s3.localhost:4567";
    const svc::S3Client reference(configuration, {"AKID", "secret", "token"});
    const std::string signedKey = reference.presignedGetURL("bkt", "c/r/f.jpg", 3600);
    ASSERT_NE(signedKey.find("X-Amz-Expires=3600"), std::string::npos) << signedKey;

    const struct {
        std::string stored;
        std::string fetched;
    } cases[] = {
        {"bkt.s3.localhost:4567/c/r/f.jpg", signedKey},          // as the uploads store it
        {"https://bkt.s3.localhost:4567/c/r/f.jpg", signedKey},  // with a scheme
        {home + "/files/f.jpg", home + "/files/f.jpg?session=DT1"},
        {home + "/files/f.jpg?size=2", home + "/files/f.jpg?size=2&session=DT1"},
        // Anything else is never fetched: foreign hosts (also those that merely contain the
        // storage's name), the storage or the service over a lower scheme, files, the local network.
        {"https://evil.example/f.jpg", ""},
        {"s3.localhost.evil.example/c/f.jpg", ""},
        {"evils3.localhost:4567/c/f.jpg", ""},
        {"bkt.s3.localhost:9999/c/f.jpg", ""},
        {"http://bkt.s3.localhost:4567/c/r/f.jpg", ""},
        {"http://127.0.0.1:" + std::to_string(service.port()) + "/f.jpg", ""},
        {"file:///etc/passwd", ""},
        {"file://localhost/etc/passwd", ""},
        {"http://192.168.1.20/f.jpg", ""},
        {"ftp://bkt.s3.localhost:4567/c/r/f.jpg", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(engine->storageResourceSignedURL(c.stored), c.fetched) << c.stored;

    // An empty session (a failed request's) keeps the one there.
    engine->setNewStorageSession(TBSyncStorageSettingsResponse());
    ASSERT_TRUE(engine->storageSettings());
    EXPECT_EQ(engine->storageSettings()->APIKey(), "AKID");
}

class TBSyncStorageTest : public TBSyncManagerTest {
protected:
    TBSyncStorageTest() {
        trustServiceAndStorage();
        signIn({fake.options().bucket, fake.options().accessKey, fake.options().secretKey, fake.options().sessionToken},
               fake.endpoint());
        fake.putObject("c/r/photo.jpg", syncStoredBytes(70'000));
        service.clearRequests();
    }
    std::string stored(const std::string& key) const { return fake.options().bucket + "." + fake.endpoint() + "/" + key; }
    // storageResource on a thread of its own, as the store calls it.
    std::optional<fnd::Data> fetchOffMain(const std::string& address) {
        std::optional<fnd::Data> answer;
        std::thread worker([&] { answer = engine->storageResource(address); });
        worker.join();
        return answer;
    }

    testsupport::S3Fake fake{[] {
        testsupport::S3Fake::Options options;
        options.configureProcess = false;
        return options;
    }()};
};

TEST_F(TBSyncStorageTest, PresignedGetsAreFetchedAndAnExpiredOneIsRefused) {
    const std::string address = engine->storageResourceSignedURL(stored("c/r/photo.jpg"));
    EXPECT_EQ(bodyText(engine->storageResource(stored("c/r/photo.jpg"))), syncStoredBytes(70'000));
    // Anyone holding the address may fetch it.
    const auto curl = testsupport::runCommand("curl -sf --cacert '" + testsupport::storageCertificate().cert + "' '" +
                                              address + "'");
    EXPECT_EQ(curl.status, 0);
    EXPECT_EQ(curl.output, syncStoredBytes(70'000));

    // Signed two hours ago: the storage refuses it, and curl gets nothing either.
    fnd::Clock::useManualClock(fnd::Date::fromUnix(double(std::time(nullptr)) - 7200));
    const std::string old = engine->storageResourceSignedURL(stored("c/r/photo.jpg"));
    const auto late = testsupport::runCommand("curl -s -o /dev/null -w '%{http_code}' --cacert '" +
                                              testsupport::storageCertificate().cert + "' '" + old + "'");
    EXPECT_EQ(late.output, "403");
    // The engine takes "expired" for its session: one renewal, one retry, then none.
    EXPECT_FALSE(engine->storageResource(stored("c/r/photo.jpg")));
    EXPECT_EQ(requestsTo("/session/storage"), 1);
}

TEST_F(TBSyncStorageTest, AnExpiredRefusalRenewsTheSessionOnceAndRetriesOnce) {
    const std::string address = stored("c/r/photo.jpg");
    // Renewed while the storage refuses: the retry gets the photo.
    fake.expireToken();
    auto& stall = service.stallNext("/session/storage");
    std::optional<fnd::Data> answer;
    std::thread worker([&] { answer = engine->storageResource(address); });
    stall.arrived.wait();
    fake.expireToken(false);
    stall.release.open();
    worker.join();
    EXPECT_EQ(bodyText(answer), syncStoredBytes(70'000));
    EXPECT_EQ(requestsTo("/session/storage"), 1);

    // Refused again after the renewal: none, and no second renewal.
    fake.expireToken();
    EXPECT_FALSE(fetchOffMain(address));
    EXPECT_EQ(requestsTo("/session/storage"), 2);
    fake.expireToken(false);

    // A missing object answers none (not the error page), without a renewal.
    EXPECT_FALSE(fetchOffMain(stored("c/r/missing.jpg")));
    EXPECT_EQ(requestsTo("/session/storage"), 2);
}

TEST_F(TBSyncStorageTest, TheServiceHostsFilesWithTheTokenAndItsErrorPagesAnswerNone) {
    // An "expired" 403 from the service, then its 404 page: one renewal, then none.
    const std::string address = service.baseURL() + "/files/thumb.jpg";
    service.answerNext("/files/thumb.jpg", R"({"error": "token expired"})", 403);
    EXPECT_FALSE(fetchOffMain(address));
    EXPECT_EQ(requestsTo("/files/thumb.jpg"), 2);
    EXPECT_EQ(requestsTo("/session/storage"), 1);
    const auto requests = service.requests();
    EXPECT_NE(requests.back().target.find("?session="), std::string::npos) << requests.back().target;
    // A 200 is the resource.
    service.answerNext("/files/thumb.jpg", "thumbnail bytes", 200);
    EXPECT_EQ(bodyText(fetchOffMain(address)), "thumbnail bytes");
    // Any other refusal answers none at once.
    service.answerNext("/files/thumb.jpg", "forbidden", 403);
    EXPECT_FALSE(fetchOffMain(address));
    EXPECT_EQ(requestsTo("/session/storage"), 1);
}

// A thumbnail or preview is read up to a bound, from the storage and from the service alike.
TEST_F(TBSyncStorageTest, PicturesOverTheBoundAreRefused) {
    testsupport::LogCapture log;
    const struct {
        const char* what;
        std::int64_t size;
        bool answered;
    } cases[] = {
        {"at the bound", TBSyncManager::kMaximumResourceBytes, true},
        {"one byte over", TBSyncManager::kMaximumResourceBytes + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes(std::size_t(c.size), 'p');
        fake.putObject("c/r/big.jpg", bytes);
        service.answerNext("/files/big.jpg", bytes, 200);
        log.take();
        for (const std::string& address : {stored("c/r/big.jpg"), service.baseURL() + "/files/big.jpg"}) {
            SCOPED_TRACE(address);
            const auto answer = fetchOffMain(address);
            EXPECT_EQ(answer.has_value(), c.answered);
            if (answer) {
                EXPECT_EQ(answer->size(), bytes.size());
            }
        }
        const auto lines = log.take();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("was refused") != std::string::npos; }),
                  c.answered ? 0 : 2);
    }
}

TEST_F(TBSyncManagerTest, AnExpiredRefusalWithNoSessionAnswersNone) {
    // Never registered: no session to renew with; the refusal is an answer, not a crash.
    const std::string address = service.baseURL() + "/files/thumb.jpg";
    service.answerNext("/files/thumb.jpg", "expired", 403);
    service.answerNext("/files/thumb.jpg", "expired", 403);
    std::optional<fnd::Data> answer = fnd::Data{1};
    std::thread worker([&] { answer = engine->storageResource(address); });
    worker.join();
    EXPECT_FALSE(answer);
    EXPECT_EQ(requestsTo("/files/thumb.jpg"), 2);
    EXPECT_EQ(requestsTo("/session/storage"), 0);
}

// --- Blocking download ---------------------------------------------------------------------------------------

class TBSyncDownloadTest : public TBSyncManagerTest {
protected:
    void SetUp() override {
        if (!testsupport::S3rverProcess::available()) GTEST_SKIP() << "s3rver is not installed in the build";
        s3rver = std::make_unique<testsupport::S3rverProcess>();
        trustServiceAndStorage();
        signIn({s3rver->bucket(), "S3RVER", "S3RVER", "session-token"}, s3rver->endpoint());
    }
    // Stores an object in s3rver with our own signed PUT.
    void put(const std::string& key, const std::string& bytes) {
        svc::S3Configuration configuration;
        configuration.endpoint = s3rver->endpoint();
        const svc::S3Client client(configuration, {"S3RVER", "S3RVER", "session-token"});
        fnd::URLRequest request = client.signedRequest("PUT", s3rver->bucket(), key, {}, svc::S3Signer::kUnsignedPayload);
        request.setHTTPBody(fnd::Data(bytes.begin(), bytes.end()));
        std::optional<fnd::HTTPURLResponse> response;
        ASSERT_TRUE(fnd::URLConnection::sendSynchronousRequest(request, &response));
        ASSERT_EQ(response->statusCode(), 200);
    }
    // Runs the blocking download on a worker while the main loop carries the transfer.
    bool download(const std::string& url, const std::string& target, std::vector<float>* progress) {
        auto blocking = TBSyncBlockingDownload::make(url, target);
        lastDownload = blocking->download();
        std::atomic<bool> done{false};
        bool answer = false;
        std::thread worker([&] {
            answer = blocking->downloadWithProgressBlock([progress](float percent) {
                if (progress) progress->push_back(percent);
            });
            done = true;
        });
        testsupport::turnMainLoopUntil([&] { return done.load(); });
        worker.join();
        return answer;
    }

    std::unique_ptr<testsupport::S3rverProcess> s3rver;
    std::shared_ptr<Download> lastDownload;
};

TEST_F(TBSyncDownloadTest, HundredMebibytesArriveWithProgress) {
    const std::string bytes = syncStoredBytes(100u << 20);
    put("c/r/movie.mp4", bytes);
    const std::string url = engine->storageResourceSignedURL(s3rver->bucket() + "." + s3rver->endpoint() + "/c/r/movie.mp4");
    const std::string target = tmp.file("movie.mp4");
    std::vector<float> progress;
    ASSERT_TRUE(download(url, target, &progress));
    const auto got = fnd::FileManager::contentsAtPath(target);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), bytes.size());
    EXPECT_TRUE(std::string(got->begin(), got->end()) == bytes);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // On the main thread it answers at once instead of waiting for ever.
    EXPECT_FALSE(TBSyncBlockingDownload::make(url, tmp.file("again.mp4"))->downloadWithProgressBlock([](float) {}));
}

TEST_F(TBSyncDownloadTest, AFailingDownloadAnswersNoAfterItsOwnRetries) {
    // A port that refuses: the download retries once (more than 5 s since the last), then gives up.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(sock);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/gone.mp4";
    const std::string target = tmp.file("gone.mp4");
    EXPECT_FALSE(download(url, target, nullptr));
    EXPECT_EQ(lastDownload->retryCount(), 1);
    EXPECT_FALSE(fnd::FileManager::fileExists(target));
}

// --- Reachability ------------------------------------------------------------------------------------------

TEST_F(TBSyncManagerTest, GoingOfflinePausesUploadsAndChecksOnceEachWay) {
    service.registerDevice(email, device);
    engine->setEmail(email);
    engine->checkRegistrationStatus();
    settle();
    engine->setBaseDirectory(tmp.file("sync"));
    settle();
    auto uploader = engine->uploader();
    ASSERT_TRUE(uploader);
    EXPECT_EQ(uploader->delegate().get(), static_cast<TBSyncUploaderDelegate*>(engine.get()));
    EXPECT_FALSE(engine->paused());
    const int before = requestsTo("/registration_status/");

    fnd::Reachability::setOverrideStatus(SyncReach::NotReachable);
    settle();
    EXPECT_TRUE(engine->paused());
    EXPECT_TRUE(uploader->paused());
    EXPECT_EQ(requestsTo("/registration_status/"), before + 1);
    fnd::Reachability::setOverrideStatus(SyncReach::NotReachable); // no change, no check
    settle();
    EXPECT_EQ(requestsTo("/registration_status/"), before + 1);

    fnd::Reachability::setOverrideStatus(SyncReach::ReachableViaWWAN);
    settle();
    EXPECT_FALSE(engine->paused());
    EXPECT_FALSE(uploader->paused());
    EXPECT_EQ(requestsTo("/registration_status/"), before + 2);
    // The upload queue is made once.
    engine->setBaseDirectory(tmp.file("sync"));
    settle();
    EXPECT_EQ(engine->uploader(), uploader);
}

// --- Usage --------------------------------------------------------------------------------------------------

TEST_F(TBSyncManagerTest, UsageLimitAdmission) {
    // The usage bar drawn from these figures: TBSyncQuotaViewTest.
    const struct {
        float used, total, photos, videos;
        bool exceeded;
    } cases[] = {
        {100, 100, 60, 40, true}, {5, 0, 5, 0, false}, {201, 1000, 1, 200, false},
        {1200, 1000, 600, 600, true}, {0, 0, 0, 0, false},
    };
    std::string reason;
    EXPECT_FALSE(engine->folderCanAddFile("A/b.jpg", &reason)) << "no registration reply yet";
    EXPECT_EQ(reason, "Morwenth is currently unreachable.");
    service.registerDevice(email, device);
    engine->setEmail(email);
    engine->checkRegistrationStatus();
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + "/" + std::to_string(c.total));
        setQuota(c.used, c.total, c.photos, c.videos);
        EXPECT_EQ(engine->quota(), TBSyncQuota(c.used, c.total, c.photos, c.videos));
        EXPECT_EQ(engine->quotaExceeded(), c.exceeded);
        reason.clear();
        EXPECT_EQ(engine->folderCanAddFile("A/b.jpg", &reason), !c.exceeded);
        EXPECT_EQ(reason, c.exceeded ? "You have exceeded your Morwenth Quota" : "");
    }
}

TEST_F(TBSyncManagerTest, UploadsQueuedWithinATenthOfASecondPublishOnce) {
    engine->setBaseDirectory(tmp.file("sync"));
    settle();
    auto uploader = engine->uploader();
    ASSERT_TRUE(uploader);
    uploader->setPaused(true);
    setQuota(10, 100, 4, 6);
    clock.advance(TBSyncManager::kQuotaPublishDelay);
    settle();
    ASSERT_EQ(store->published.size(), 1u);
    auto posted = std::make_shared<int>(0);
    fnd::NotificationCenter::defaultCenter().addObserver(this, kTBSyncManagerQuotaUpdated, engine.get(),
                                                         [posted](const fnd::Notification&) { ++*posted; });
    uploader->setIsWaitingForQuotaUpdate(true);
    for (int i = 0; i < 3; ++i) {
        const std::string path = tmp.file("upload" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(fnd::FileManager::writeData(path, std::string(100, 'x'), false));
        uploader->addUploadToQueue(TBSyncAWSUploadAsync::make(path, "bkt", "c/r/" + std::to_string(i), "u", 0));
        engine->quotaUpdated();
        clock.advance(0.03);
        settle();
    }
    EXPECT_EQ(store->published.size(), 1u) << "nothing yet";
    clock.advance(TBSyncManager::kQuotaPublishDelay);
    settle();
    ASSERT_EQ(store->published.size(), 2u);
    EXPECT_EQ(store->published.back().used(), 13);
    EXPECT_EQ(*posted, 1);
    EXPECT_EQ(engine->quota().used(), 13);
    EXPECT_EQ(engine->serverQuota().used(), 10);
    // New figures from the service let uploads held back by the limit go on.
    setQuota(12, 100, 4, 8);
    EXPECT_FALSE(uploader->isWaitingForQuotaUpdate());
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

} // namespace
