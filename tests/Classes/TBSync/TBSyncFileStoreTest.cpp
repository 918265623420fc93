// The account's sync store against the fake sync service: connecting to the registration's
// mirror, admission of adds, the engine's events and their order (recorded by an engine delegate
// standing between the engine and the store), attributes on disk, unregistering, the answers about
// file state, the on-demand download from s3rver, and the usage figures.

#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "Classes/TBSync/TBSyncFileStore+OnDemand.h"
#include "Classes/TBSync/TBSyncFileStoreQuota.h"
#include "Classes/TBSync/TBSyncUpload.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageRepresentation.h"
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
#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Service = testsupport::MorwenthService;
using Reach = fnd::Reachability::Status;

constexpr const char* kAccount = "0123456789abcdef0123456789abcdef";
constexpr const char* kOtherAccount = "fedcba9876543210fedcba9876543210";

// What the account's file system hears from the store.
struct FileSystemRecorder : TBSyncFileStoreDelegate {
    std::mutex mutex;
    int reloads = 0;
    std::vector<std::vector<std::string>> changes;
    void tbsyncFileStoreWasChanged(TBSyncFileStore&, const std::vector<std::string>& list) override {
        std::lock_guard lock(mutex);
        changes.push_back(list);
    }
    void tbsyncFileStoreWasReloaded(TBSyncFileStore&) override {
        std::lock_guard lock(mutex);
        ++reloads;
    }
    void tbsyncFileStoreThumbnailUpdated(const std::string&) override {}
    void tbsyncFileStorePreviewUpdated(const std::string&) override {}
};

// The engine's delegate in front of the store: passes every call on and records each attribute the
// engine reads or writes, with whether the item existed at that moment.
struct AttributeAccess {
    std::string kind; // "get" or "set"
    std::string key;
    std::string path;
    bool existed;
};

struct EngineRecorder : TBSyncManagerDelegate {
    explicit EngineRecorder(std::shared_ptr<TBSyncFileStore> s) : store(std::move(s)) {}
    std::shared_ptr<TBSyncFileStore> store;
    std::mutex mutex;
    std::vector<AttributeAccess> accesses;

    void note(const char* kind, const std::string& key, const std::string& path) {
        const bool existed = store->hasFile(path);
        std::lock_guard lock(mutex);
        accesses.push_back({kind, key, path, existed});
    }
    bool touched(const std::string& kind, const std::string& key, const std::string& path, bool existed) {
        std::lock_guard lock(mutex);
        for (const auto& a : accesses)
            if (a.kind == kind && a.key == key && a.path == path && a.existed == existed) return true;
        return false;
    }
    void clear() {
        std::lock_guard lock(mutex);
        accesses.clear();
    }

    void tbsyncManagerRegistrationStatusUpdated(std::int32_t s) override { store->tbsyncManagerRegistrationStatusUpdated(s); }
    void tbsyncManagerWasChanged(TBSyncManager& m, const std::vector<std::string>& c) override {
        store->tbsyncManagerWasChanged(m, c);
    }
    void tbsyncManagerThumbnailUpdatedForPath(const std::string& p) override { store->tbsyncManagerThumbnailUpdatedForPath(p); }
    void tbsyncManagerPreviewUpdatedForPath(const std::string& p) override { store->tbsyncManagerPreviewUpdatedForPath(p); }
    bool tbsyncManagerShouldUploadPreview(const std::string& p) override { return store->tbsyncManagerShouldUploadPreview(p); }
    bool tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>& u, const std::string& o, const std::string& f,
                                      std::function<void(bool)> c) override {
        return store->tbsyncManagerOptimisedUpload(u, o, f, std::move(c));
    }
    TBSyncQuota tbsyncManagerAdjustQuota(const TBSyncQuota& q, const std::vector<std::shared_ptr<TBSyncUpload>>& l) override {
        return store->tbsyncManagerAdjustQuota(q, l);
    }
    TBSyncQuota tbsyncManagerAdjustQuotaForDelete(const TBSyncQuota& q, const std::string& p) override {
        return store->tbsyncManagerAdjustQuotaForDelete(q, p);
    }
    bool tbsyncManagerIsQuotaExceededForUpload(const std::shared_ptr<TBSyncUpload>& u,
                                               const std::optional<std::string>& p) override {
        return store->tbsyncManagerIsQuotaExceededForUpload(u, p);
    }
    void tbsyncManagerQuotaUpdated(const TBSyncQuota& q) override { store->tbsyncManagerQuotaUpdated(q); }
    bool tbsyncManagerSetExtendedAttribute(const std::string& key, const fnd::Value& value, const std::string& file) override {
        note("set", key, file);
        return store->tbsyncManagerSetExtendedAttribute(key, value, file);
    }
    std::optional<fnd::Value> tbsyncManagerGetExtendedAttribute(const std::string& key, const std::string& file) override {
        note("get", key, file);
        return store->tbsyncManagerGetExtendedAttribute(key, file);
    }
    void tbsyncManagerSetFileCreationDate(const std::string& p, fnd::Date d) override {
        store->tbsyncManagerSetFileCreationDate(p, d);
    }
};

// A file of `size` bytes that takes no room on the disk.
void sparseFile(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    ::close(fd);
}

void writeText(const std::string& path, const std::string& text) {
    fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(path), true);
    std::ofstream(path) << text;
}

fnd::Data bytesOf(const std::string& text) { return fnd::Data(text.begin(), text.end()); }

std::string storedBytes(std::size_t size, unsigned seed = 5) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class TBSyncFileStoreTest : public testing::Test {
public:
    TBSyncFileStoreTest() {
        ApplicationCategories::resetForTesting();
        ui::Application::resetForTesting();
        fnd::Reachability::resetForTesting();
        TBSyncManager::resetForTesting();
        fnd::Reachability::setOverrideStatus(Reach::ReachableViaWiFi);
        store = makeStore(kAccount);
    }
    ~TBSyncFileStoreTest() override {
        store.reset();
        TBSyncManager::resetForTesting();
        fnd::Reachability::resetForTesting();
        ui::Application::resetForTesting();
        ApplicationCategories::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_MorwenthStorageHost");
    }

    std::shared_ptr<TBSyncFileStore> makeStore(const std::string& account) {
        auto made = std::make_shared<TBSyncFileStore>(account);
        made->setDelegate(fileSystem);
        return made;
    }
    std::shared_ptr<TBSyncManager> engine() { return TBSyncManager::sharedPointer(); }
    // Runs the engine's queued requests and then their completions, as often as they queue more.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            engine()->requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
    }
    // The device registered for `mail`, and `on` connected and told of it through the engine.
    void signIn(const std::shared_ptr<TBSyncFileStore>& on, const std::string& mail) {
        service.registerDevice(mail, device);
        on->connect();
        settle();
        engine()->setEmail(mail);
        engine()->checkRegistrationStatus();
        settle();
        ASSERT_EQ(engine()->registrationStatus(), TBSyncManager::StatusRegistered);
        ASSERT_TRUE(on->fsPath());
    }
    void signIn() { signIn(store, email); }
    // The commands of the transaction logs written since the last call, as "command param".
    std::vector<std::string> commands() {
        std::vector<std::string> found;
        auto& client = engine()->sync();
        const auto files = client.logFiles();
        for (const auto& entry : TBSync::logContentsForLogFiles(files)) {
            std::string text = entry["command"].stringValue();
            const fnd::Value& param = entry["param"];
            if (param.isString()) text += " " + param.stringValue();
            const fnd::Value& params = entry["params"];
            if (params.isArray() && params.count() == 1) text += " " + params.at(0).stringValue();
            if (params.isArray() && params.count() == 2) {
                text += " " + params.at(0).stringValue();
                text += " type " + std::to_string(params.at(1)["type"].integerValue());
            }
            found.push_back(text);
        }
        for (const auto& file : files) fnd::FileManager::removeItem(file);
        return found;
    }
    int logFileCount() { return int(engine()->sync().logFiles().size()); }
    std::string full(const std::string& path) { return *store->fsPath() + "/" + path; }

    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir tmp;
    testsupport::ManualClock clock{fnd::Date::fromUnix(double(std::time(nullptr)))};
    Service service;
    std::shared_ptr<FileSystemRecorder> fileSystem = std::make_shared<FileSystemRecorder>();
    std::shared_ptr<TBSyncFileStore> store;
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    std::string email = "ann@example.org";
};

// --- Connecting --------------------------------------------------------------------------------------------

TEST_F(TBSyncFileStoreTest, ConnectsToTheRegistrationsMirrorAndRemembersTheAccount) {
    store->connect();
    EXPECT_TRUE(store->isConnected());
    EXPECT_FALSE(store->fsPath()) << "no registration yet";
    EXPECT_EQ(store->allFiles(), std::vector<std::string>{});
    EXPECT_FALSE(store->storeFile("Trip/a.jpg", bytesOf("x")));

    signIn();
    const std::string root = fnd::Sandbox::applicationLibraryDirectory() + "/TBSync/" + service.userUDID(email);
    EXPECT_EQ(store->fsPath(), std::optional(root));
    EXPECT_EQ(store->directory(), std::optional(service.userUDID(email)));
    EXPECT_EQ(engine()->baseDirectory(), std::optional(root));
    EXPECT_TRUE(fnd::FileManager::isDirectory(root));
    EXPECT_EQ(engine()->delegate(), store);
    EXPECT_GE(fileSystem->reloads, 1) << "the reload goes through the main queue";

    // The account map names the account's e-mail, and a new store of the account finds it.
    auto map = fnd::Coder::unarchiveFile(TBSyncFileStore::saveFile(), {});
    ASSERT_TRUE(map && map->dictionary());
    EXPECT_EQ(map->dictionary()->at(kAccount).scalar()->stringValue(), email);

    // Status 5 (the service unavailable) leaves the mirror connected; disconnect keeps it too.
    engine()->updateRegistrationStatusWithNotification(TBSyncManager::StatusUnavailable);
    EXPECT_EQ(store->fsPath(), std::optional(root));
    store->disconnect();
    EXPECT_FALSE(store->isConnected());
    EXPECT_EQ(store->fsPath(), std::optional(root));
}

TEST_F(TBSyncFileStoreTest, AUserIDThatIsNoPlainNameOrOneOfTheEnginesFilesNeverBecomesTheMirror) {
    store->connect();
    // The engine keeps its queue, the logs' owner, the account map, parked logs and the logs
    // themselves beside the mirrors: no user id may name one of them.
    for (const char* udid : {"", ".", "..", "a/b", "../Media", "upload.queue", ".waiting", "logs.owner",
                             "tbSyncAccounts", "1700000000.5_3.log", ".hidden"}) {
        SCOPED_TRACE(udid);
        service.registerDevice(email, device);
        const std::string reply = std::string(R"({"status": 1, "message": "", "data": {"registration_status": "REGISTERED",)") +
                                  R"("user_session_id": "S1", "user_udid": ")" + udid + R"("}})";
        service.answerNext("registration_status", reply);
        engine()->setEmail(email);
        engine()->updateRegistrationStatusWithNotification(TBSyncManager::StatusNotChecked);
        engine()->checkRegistrationStatus();
        settle();
        EXPECT_EQ(engine()->registrationStatus(), TBSyncManager::StatusRegistered);
        EXPECT_FALSE(store->fsPath());
        EXPECT_FALSE(engine()->baseDirectory());
    }
    // Unregistering then removes nothing of "TBSync/" (the logs and the account map live there).
    const std::string syncFolder = fnd::Sandbox::applicationLibraryDirectory() + "/TBSync";
    writeText(syncFolder + "/keep.log", "x");
    store->unregister();
    EXPECT_TRUE(fnd::FileManager::fileExists(syncFolder + "/keep.log"));
}

TEST_F(TBSyncFileStoreTest, AnotherAccountNeverSeesTheMirrorOfTheFirst) {
    signIn();
    store->createSubFolder("Ann's trip");
    const auto annRoot = store->fsPath();

    // The second vault account has its own registration; the engine still holds the first's.
    auto bob = makeStore(kOtherAccount);
    service.registerDevice("bob@example.org", device);
    {
        fnd::ArchiveValue::Dictionary map;
        map[kAccount] = fnd::ArchiveValue(fnd::Value(email));
        map[kOtherAccount] = fnd::ArchiveValue(fnd::Value(std::string("bob@example.org")));
        ASSERT_TRUE(fnd::Coder::archiveRootObject(fnd::ArchiveValue(std::move(map)), TBSyncFileStore::saveFile()));
    }
    store->disconnect();
    bob->connect();
    // Until the engine's check for Bob's e-mail answers, Bob sees no mirror at all.
    EXPECT_FALSE(bob->fsPath());
    EXPECT_EQ(bob->allFiles(), std::vector<std::string>{});
    settle();
    ASSERT_TRUE(bob->fsPath());
    EXPECT_NE(bob->fsPath(), annRoot);
    EXPECT_EQ(bob->directory(), std::optional(service.userUDID("bob@example.org")));
    EXPECT_EQ(bob->allFiles(), std::vector<std::string>{});
    EXPECT_EQ(engine()->email(), std::optional<std::string>("bob@example.org"));

    // And back: Ann's store connects to Ann's mirror again.
    bob->disconnect();
    store->connect();
    settle();
    EXPECT_EQ(store->fsPath(), annRoot);
    EXPECT_EQ(store->allFiles(), std::vector<std::string>{"Ann's trip"});
}

TEST_F(TBSyncFileStoreTest, EachAccountsRegistrationSurvivesTheOthersLogins) {
    // Ann registers, Bob logs in and registers, Ann logs in again: each store lives on, and the
    // map keeps both e-mails, so after a restart neither finds itself "not registered".
    signIn();
    auto bob = makeStore(kOtherAccount);
    store->disconnect();
    signIn(bob, "bob@example.org");
    bob->disconnect();
    store->connect();
    settle();
    ASSERT_EQ(engine()->email(), std::optional(email));

    auto map = fnd::Coder::unarchiveFile(TBSyncFileStore::saveFile(), {});
    ASSERT_TRUE(map && map->dictionary());
    const auto& entries = *map->dictionary();
    ASSERT_EQ(entries.count(kAccount), 1u);
    ASSERT_EQ(entries.count(kOtherAccount), 1u);
    EXPECT_EQ(entries.at(kAccount).scalar()->stringValue(), email);
    EXPECT_EQ(entries.at(kOtherAccount).scalar()->stringValue(), "bob@example.org");

    // Bob's store, made afresh as after a restart, connects to Bob's mirror.
    store->disconnect();
    bob = makeStore(kOtherAccount);
    bob->connect();
    settle();
    EXPECT_EQ(engine()->registrationStatus(), TBSyncManager::StatusRegistered);
    EXPECT_EQ(bob->directory(), std::optional(service.userUDID("bob@example.org")));
}

TEST_F(TBSyncFileStoreTest, UnregisterRemovesTheMirrorAndTheAccountsEntry) {
    signIn();
    store->createSubFolder("Trip");
    ASSERT_TRUE(store->storeFile("Trip/a.jpg", bytesOf("photo")));
    const std::string root = *store->fsPath();
    bool posted = false;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kTBSyncRegistrationStatusUpdated, store.get(),
                                                         [&](const fnd::Notification&) { posted = true; });
    store->unregister();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(posted) << "on the calling thread";
    EXPECT_FALSE(fnd::FileManager::fileExists(root));
    EXPECT_FALSE(store->fsPath());
    EXPECT_FALSE(store->directory());
    EXPECT_FALSE(engine()->email());
    EXPECT_TRUE(fnd::FileManager::fileExists(TBSyncFileStore::saveFile()));
    auto map = fnd::Coder::unarchiveFile(TBSyncFileStore::saveFile(), {});
    ASSERT_TRUE(map && map->dictionary());
    EXPECT_EQ(map->dictionary()->count(kAccount), 0u);

    // The service was told: registering the address again waits for a confirmation.
    settle();
    int unregisters = 0;
    for (const auto& request : service.requests()) unregisters += request.target.find("/device/unregister/") != std::string::npos;
    EXPECT_EQ(unregisters, 1);
    engine()->registerEmail(email);
    settle();
    EXPECT_EQ(engine()->registrationStatus(), TBSyncManager::StatusAwaitingConfirmation);
    EXPECT_FALSE(service.registrationCode(email, device).empty());
}

TEST_F(TBSyncFileStoreTest, ChangeListsReachTheFileSystemAndARootReloadsIt) {
    signIn();
    const int before = fileSystem->reloads;
    store->tbsyncManagerWasChanged(*engine(), {"Trip/a.jpg", "Trip/b.jpg"});
    store->tbsyncManagerWasChanged(*engine(), {"Trip/a.jpg", "/"});
    EXPECT_EQ(fileSystem->reloads, before + 1);
    ASSERT_EQ(fileSystem->changes.size(), 1u);
    EXPECT_EQ(fileSystem->changes[0], (std::vector<std::string>{"Trip/a.jpg", "Trip/b.jpg"}));

    // Equal stores: same class, directory and root; a disconnected store equals no other.
    auto twin = makeStore(kOtherAccount);
    EXPECT_FALSE(store->isEqualToFileStore(twin.get()));
    EXPECT_TRUE(store->isEqualToFileStore(store.get()));
    twin->connect();
    settle();
    engine()->setEmail(email);
    engine()->updateRegistrationStatusWithNotification(TBSyncManager::StatusRegistered);
    EXPECT_TRUE(store->isEqualToFileStore(twin.get()));
    EXPECT_FALSE(store->isEqualToFileStore(nullptr));
}

// --- Changes and the engine's events ---------------------------------------------------------------------

struct EventCase {
    const char* name;
    std::function<void(TBSyncFileStore&, const std::string& outside)> arrange;
    std::function<bool(TBSyncFileStore&, const std::string& outside)> act;
    bool answer;
    std::vector<std::string> commands;
    // The engine read (or wrote) this item's "resourceID" while it still (or already) existed.
    std::vector<std::string> identityWhileThere;
    std::function<void(TBSyncFileStore&, const std::string& outside)> check;
};

TEST_F(TBSyncFileStoreTest, ChangesReachTheEngineInOrder) {
    signIn();
    auto recorder = std::make_shared<EngineRecorder>(store);
    engine()->setDelegate(recorder);
    store->createSubFolder("Trip");
    commands();
    const auto none = [](TBSyncFileStore&, const std::string&) {};
    const auto photo = [](const std::string& path) {
        return [path](TBSyncFileStore& s, const std::string&) { ASSERT_TRUE(s.storeFile(path, bytesOf("photo"))); };
    };
    const std::vector<EventCase> cases = {
        {"a new root folder", none, [](TBSyncFileStore& s, const std::string&) { s.createSubFolder("Summer"); return true; },
         true, {"foldercreate Summer"}, {"Summer"},
         [](TBSyncFileStore& s, const std::string&) {
             EXPECT_EQ(s.getExtendedAttribute("Summer", "permission"), fnd::Value(std::int64_t(15)));
         }},
        {"an existing root folder", [](TBSyncFileStore& s, const std::string&) { s.setExtendedAttribute("Trip", fnd::Value(std::int64_t(3)), "permission"); },
         [](TBSyncFileStore& s, const std::string&) { s.createSubFolder("Trip"); return true; }, true, {}, {},
         [](TBSyncFileStore& s, const std::string&) {
             EXPECT_EQ(s.getExtendedAttribute("Trip", "permission"), fnd::Value(std::int64_t(3)));
         }},
        {"a folder inside a root folder", none,
         [](TBSyncFileStore& s, const std::string&) { s.createSubFolder("Trip/Day 1"); return true; }, true, {}, {}, none},
        {"a photo stored", none, [](TBSyncFileStore& s, const std::string&) { return s.storeFile("Trip/a.jpg", bytesOf("photo")); },
         true, {"add a.jpg type 0"}, {"Trip/a.jpg"},
         [](TBSyncFileStore& s, const std::string&) {
             EXPECT_EQ(s.getExtendedAttribute("Trip/a.jpg", "local"), fnd::Value(true));
             EXPECT_FALSE(s.lastAddFileErrorMessage());
         }},
        {"a video copied, its extension in upper case",
         [](TBSyncFileStore&, const std::string& outside) { writeText(outside + "/clip.MOV", "movie"); },
         [](TBSyncFileStore& s, const std::string& outside) { return s.copyFullPath(outside + "/clip.MOV", "Trip/clip.MOV"); },
         true, {"add clip.MOV type 1"}, {"Trip/clip.MOV"},
         [](TBSyncFileStore&, const std::string& outside) { EXPECT_TRUE(fnd::FileManager::fileExists(outside + "/clip.MOV")); }},
        {"a file's metadata list deleted",
         [](TBSyncFileStore& s, const std::string&) { writeText(*s.fsPath() + "/Trip/.a.jpg.plist", "<plist/>"); },
         [](TBSyncFileStore& s, const std::string&) { return s.deleteFile("Trip/.a.jpg.plist"); }, true, {}, {},
         [](TBSyncFileStore& s, const std::string&) { EXPECT_FALSE(s.hasFile("Trip/.a.jpg.plist")); }},
        {"a photo deleted", photo("Trip/b.jpg"), [](TBSyncFileStore& s, const std::string&) { return s.deleteFile("Trip/b.jpg"); },
         true, {"delete"}, {"Trip/b.jpg"}, [](TBSyncFileStore& s, const std::string&) { EXPECT_FALSE(s.hasFile("Trip/b.jpg")); }},
        {"a root folder deleted", [](TBSyncFileStore& s, const std::string&) { s.createSubFolder("Gone"); },
         [](TBSyncFileStore& s, const std::string&) { return s.deleteFile("Gone"); }, true, {"folderdelete"}, {"Gone"}, none},
        {"a root folder renamed to a plain name", [](TBSyncFileStore& s, const std::string&) { s.createSubFolder("R1"); },
         [](TBSyncFileStore& s, const std::string&) { return s.moveFile("R1", "R2"); }, true, {"folderrename R2"}, {"R1"},
         [](TBSyncFileStore& s, const std::string&) { EXPECT_TRUE(s.isDirectory("R2")); }},
        {"a root folder renamed to a name with an extension", [](TBSyncFileStore& s, const std::string&) { s.createSubFolder("R3"); },
         [](TBSyncFileStore& s, const std::string&) { return s.moveFile("R3", "R3.old"); }, true, {"rename R3.old"}, {"R3"}, none},
        {"a photo moved keeping its name",
         [](TBSyncFileStore& s, const std::string&) {
             ASSERT_TRUE(s.storeFile("Trip/c.jpg", bytesOf("c")));
             s.createSubFolder("Trip/Sub");
         },
         [](TBSyncFileStore& s, const std::string&) { return s.moveFile("Trip/c.jpg", "Trip/Sub/c.jpg"); }, true, {}, {},
         [](TBSyncFileStore& s, const std::string&) { EXPECT_TRUE(s.hasFile("Trip/Sub/c.jpg")); }},
        {"a rename onto an existing file",
         [](TBSyncFileStore& s, const std::string&) {
             ASSERT_TRUE(s.storeFile("Trip/d.jpg", bytesOf("d")));
             ASSERT_TRUE(s.storeFile("Trip/e.jpg", bytesOf("e")));
         },
         [](TBSyncFileStore& s, const std::string&) { return s.moveFile("Trip/d.jpg", "Trip/e.jpg"); }, false, {}, {},
         [](TBSyncFileStore& s, const std::string&) {
             EXPECT_EQ(s.getFile("Trip/d.jpg"), bytesOf("d"));
             EXPECT_EQ(s.getFile("Trip/e.jpg"), bytesOf("e"));
         }},
        {"a file of exactly 1 GiB",
         [](TBSyncFileStore&, const std::string& outside) { sparseFile(outside + "/big.mov", TBSyncFileStore::kMaximumFileSize); },
         [](TBSyncFileStore& s, const std::string& outside) { return s.moveFullPath(outside + "/big.mov", "Trip/big.mov", {}); },
         true, {"add big.mov type 1"}, {"Trip/big.mov"},
         [](TBSyncFileStore& s, const std::string&) { EXPECT_EQ(s.fileSize("Trip/big.mov"), TBSyncFileStore::kMaximumFileSize); }},
        {"a file one byte over 1 GiB",
         [](TBSyncFileStore&, const std::string& outside) { sparseFile(outside + "/huge.jpg", TBSyncFileStore::kMaximumFileSize + 1); },
         [](TBSyncFileStore& s, const std::string& outside) {
             bool called = false;
             const bool moved = s.moveFullPath(outside + "/huge.jpg", "Trip/huge.jpg", [&](bool) { called = true; });
             EXPECT_FALSE(called);
             return moved;
         },
         false, {}, {},
         [](TBSyncFileStore& s, const std::string& outside) {
             EXPECT_EQ(s.lastAddFileErrorMessage(), std::optional<std::string>(TBSyncFileStore::kFileTooLargeMessage));
             EXPECT_TRUE(fnd::FileManager::fileExists(outside + "/huge.jpg")) << "a refused move leaves the source";
             EXPECT_FALSE(s.hasFile("Trip/huge.jpg"));
         }},
        {"a file one byte under 1 GiB",
         [](TBSyncFileStore&, const std::string& outside) { sparseFile(outside + "/under.mp4", TBSyncFileStore::kMaximumFileSize - 1); },
         [](TBSyncFileStore& s, const std::string& outside) { return s.moveFullPath(outside + "/under.mp4", "Trip/under.mp4", {}); },
         true, {"add under.mp4 type 1"}, {"Trip/under.mp4"},
         [](TBSyncFileStore& s, const std::string&) { EXPECT_EQ(s.fileSize("Trip/under.mp4"), TBSyncFileStore::kMaximumFileSize - 1); }},
        // A copy is weighed by its source too, before a byte of it is written.
        {"a copy one byte over 1 GiB",
         [](TBSyncFileStore&, const std::string& outside) { sparseFile(outside + "/huge.mov", TBSyncFileStore::kMaximumFileSize + 1); },
         [](TBSyncFileStore& s, const std::string& outside) { return s.copyFullPath(outside + "/huge.mov", "Trip/huge.mov", {}); },
         false, {}, {},
         [](TBSyncFileStore& s, const std::string&) {
             EXPECT_EQ(s.lastAddFileErrorMessage(), std::optional<std::string>(TBSyncFileStore::kFileTooLargeMessage));
             EXPECT_FALSE(s.hasFile("Trip/huge.mov"));
         }},
    };
    int index = 0;
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outside = tmp.file("case" + std::to_string(index++));
        fnd::FileManager::createDirectory(outside, true);
        c.arrange(*store, outside);
        commands();
        recorder->clear();
        EXPECT_EQ(c.act(*store, outside), c.answer);
        auto got = commands();
        // Resource ids are random; the deletes carry nothing else.
        EXPECT_EQ(got, c.commands);
        for (const auto& path : c.identityWhileThere)
            EXPECT_TRUE(recorder->touched(c.commands.front().starts_with("add") || c.commands.front().starts_with("foldercreate") ? "set" : "get",
                                          "resourceID", path, true))
                << path;
        c.check(*store, outside);
    }
    engine()->setDelegate(store);
}

TEST_F(TBSyncFileStoreTest, TheEnginesRefusalComesFirstWithItsReason) {
    signIn();
    store->createSubFolder("Trip");
    const std::string source = tmp.file("a.jpg");
    writeText(source, "photo");
    TBSyncUserStateResponse state;
    state.setQuota(TBSyncQuota(60, 60, 60, 0));
    // Taken although the folder's log still waits to go, as the service's answer to it would be.
    engine()->syncUserState(state, true);
    bool called = false;
    EXPECT_FALSE(store->moveFullPath(source, "Trip/a.jpg", [&](bool) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(store->lastAddFileErrorMessage(), std::optional<std::string>(TBSyncManager::kQuotaExceededReason));
    EXPECT_TRUE(fnd::FileManager::fileExists(source));
    EXPECT_FALSE(store->hasFile("Trip/a.jpg"));

    state.setQuota(TBSyncQuota(1, 60, 1, 0));
    engine()->syncUserState(state, true);
    EXPECT_TRUE(store->moveFullPath(source, "Trip/a.jpg", [&](bool moved) { called = moved; }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(store->lastAddFileErrorMessage()) << "an admitted add clears the message";
}

// Admission and the upload queue read the service's usage alike: a total of 0 is not told yet, so
// files are let in and their uploads go; a told total holds back what would pass it.
TEST_F(TBSyncFileStoreTest, AdmissionAndUploadsAgreeOnTheServicesTotal) {
    signIn();
    store->createSubFolder("Trip");
    ASSERT_TRUE(store->storeFile("Trip/a.jpg", bytesOf(storedBytes(4096))));
    const auto upload = TBSyncAWSUploadAsync::make(full("Trip/a.jpg"), "bucket", "c/r/a.jpg",
                                                   service.userUDID(email), TBSyncUpload::TypeFile);
    const struct {
        TBSyncQuota quota;
        bool admitted;
        bool held;
    } cases[] = {
        {TBSyncQuota(0, 0, 0, 0), true, false},
        {TBSyncQuota(5, 0, 5, 0), true, false},
        {TBSyncQuota(1, 60, 1, 0), true, false},
        {TBSyncQuota(60, 60, 60, 0), false, true},
        {TBSyncQuota(61, 60, 61, 0), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.quota.used()) + " of " + std::to_string(c.quota.total()));
        TBSyncUserStateResponse state;
        state.setQuota(c.quota);
        engine()->syncUserState(state, true);
        EXPECT_EQ(engine()->folderCanAddFile("Trip", nullptr), c.admitted);
        EXPECT_EQ(store->tbsyncManagerIsQuotaExceededForUpload(upload, std::nullopt), c.held);
    }
}

TEST_F(TBSyncFileStoreTest, ABulkWriteIsOneTransaction) {
    signIn();
    store->createSubFolder("Trip");
    commands();
    const int before = logFileCount();
    store->bulkWriteProtectionForBlock([&] {
        EXPECT_TRUE(store->storeFile("Trip/a.jpg", bytesOf("a")));
        EXPECT_TRUE(store->storeFile("Trip/b.jpg", bytesOf("b")));
        EXPECT_TRUE(store->deleteFile("Trip/a.jpg"));
    });
    EXPECT_EQ(logFileCount(), before + 1);
    EXPECT_EQ(commands(), (std::vector<std::string>{"add a.jpg type 0", "add b.jpg type 0", "delete"}));

    // Inside a root folder's deletion only the folder's own command is recorded.
    store->beginDeletingRootFolder("Trip");
    EXPECT_TRUE(store->deleteFile("Trip/b.jpg"));
    EXPECT_TRUE(store->deleteFile("Trip"));
    store->endDeletingRootFolder();
    EXPECT_EQ(commands(), (std::vector<std::string>{"folderdelete"}));
}

// The engine's look for adds a killed process cut short may come while an add is on its way on
// another thread; here it comes from the add's own completion, after the file took its place and
// before the engine heard of it. The add is left to itself: one id, one add, one upload.
TEST_F(TBSyncFileStoreTest, AnAddUnderWayIsLeftToItselfByTheRecoveryOfCutAdds) {
    signIn();
    store->createSubFolder("Trip");
    commands();
    writeText(tmp.file("outside.jpg"), "photo");
    bool recovered = false;
    ASSERT_TRUE(store->copyFullPath(tmp.file("outside.jpg"), "Trip/a.jpg", [&](bool added) {
        EXPECT_TRUE(added);
        engine()->recoverLocalAdds();
        recovered = true;
    }));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(commands(), std::vector<std::string>{"add a.jpg type 0"});
    const auto id = store->getExtendedAttribute("Trip/a.jpg", "resourceID");
    ASSERT_TRUE(id);
    auto queue = engine()->uploader();
    queue->lockQueue();
    std::vector<std::string> queued;
    for (const auto& upload : queue->queue()) queued.push_back(upload->userInfo());
    queue->unlockQueue();
    // (Queued only once a storage session is known.)
    EXPECT_LE(queued.size(), 1u);
    for (const auto& userInfo : queued) EXPECT_EQ(userInfo, id->stringValue());
    // Later looks leave the finished add alone too.
    engine()->recoverLocalAdds();
    EXPECT_EQ(commands(), std::vector<std::string>{});
}

TEST_F(TBSyncFileStoreTest, ADeleteThatFailsSaysSo) {
    signIn();
    store->createSubFolder("Trip");
    ASSERT_TRUE(store->storeFile("Trip/kept.jpg", bytesOf("k")));
    commands();
    const std::string kept = full("Trip/kept.jpg");
    if (testsupport::runCommand("chattr +i " + testsupport::shellQuote(kept) + " 2>/dev/null").status != 0)
        GTEST_SKIP() << "the file system cannot make a file immutable";
    const bool answer = store->deleteFile("Trip/kept.jpg");
    testsupport::runCommand("chattr -i " + testsupport::shellQuote(kept));
    EXPECT_FALSE(answer);
    EXPECT_TRUE(store->hasFile("Trip/kept.jpg"));
    EXPECT_EQ(commands(), std::vector<std::string>{"delete"}) << "the event is unchanged";
    EXPECT_TRUE(store->deleteFile("Trip/kept.jpg"));
    EXPECT_TRUE(store->deleteFile("Trip/never.jpg")) << "nothing there is gone too";
}

// --- Attributes ------------------------------------------------------------------------------------------

TEST_F(TBSyncFileStoreTest, AttributesAreBinaryPropertyListsUnderUser) {
    signIn();
    ASSERT_TRUE(store->storeFile("Trip/a.jpg", bytesOf("a")));
    store->setExtendedAttributes("Trip/a.jpg", {{"url", fnd::Value(std::string("bucket.host/c/r/f.jpg"))},
                                                {"downloadProgress", fnd::Value(0.5)},
                                                {"uploaded", fnd::Value(true)}});
    const std::string path = full("Trip/a.jpg");
    const auto dump = testsupport::runCommand("getfattr -d -m - " + testsupport::shellQuote(path));
    ASSERT_EQ(dump.status, 0);
    for (const char* name : {"user.url", "user.downloadProgress", "user.uploaded", "user.resourceID", "user.local"})
        EXPECT_NE(dump.output.find(name), std::string::npos) << name;
    const std::string value = tmp.file("url.bplist");
    ASSERT_EQ(testsupport::runCommand("getfattr --only-values -n user.url " + testsupport::shellQuote(path) + " > " +
                                      testsupport::shellQuote(value))
                  .status,
              0);
    const auto head = fnd::FileManager::contentsAtPath(value);
    ASSERT_TRUE(head && head->size() > 8);
    EXPECT_EQ(std::string(head->begin(), head->begin() + 8), "bplist00");
    const auto xml = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(value) + " -f xml");
    EXPECT_NE(xml.output.find("<string>bucket.host/c/r/f.jpg</string>"), std::string::npos) << xml.output;

    EXPECT_TRUE(store->hasExtendedAttribute("Trip/a.jpg", "uploaded"));
    store->removeExtendedAttribute("Trip/a.jpg", "uploaded");
    EXPECT_FALSE(store->hasExtendedAttribute("Trip/a.jpg", "uploaded"));
    EXPECT_FALSE(store->getExtendedAttribute("Trip/missing.jpg", "url"));

    // A link's own attributes are asked, never its target's.
    ASSERT_TRUE(store->symlinkFullPath(path, "Trip/link.jpg"));
    EXPECT_TRUE(store->isSymlink("Trip/link.jpg"));
    EXPECT_FALSE(store->getExtendedAttribute("Trip/link.jpg", "url"));

    try {
        store->getExtendedAttribute("Trip/a.jpg", "");
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "Key is nil");
    }
    try {
        store->removeExtendedAttribute("Trip/missing.jpg", "url");
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "Trip/missing.jpg file not found");
    }
}

// --- File state --------------------------------------------------------------------------------------------

struct StateCase {
    const char* name;
    std::string path;
    bool directory;
    fnd::Dictionary attributes;
    bool exists;
    // isFileDownloaded, fileCanBeDownloadedOnDemand, isFileUploaded, isLocalFileUploaded, isLocalFileUploading
    std::array<bool, 5> answers;
};

TEST_F(TBSyncFileStoreTest, FileStateAnswersComeFromTheAttributes) {
    signIn();
    const fnd::Value yes(true), no(false);
    const fnd::Value url(std::string("bucket.host/c/r/f.jpg"));
    const std::vector<StateCase> cases = {
        {"a placeholder with an address", "Trip/remote.jpg", false, {{"downloaded", no}, {"uploaded", yes}, {"url", url}}, true,
         {false, true, true, true, false}},
        {"a placeholder without an address", "Trip/early.jpg", false, {{"downloaded", no}, {"uploaded", yes}}, true,
         {false, false, false, true, false}},
        {"a file added here, not uploaded", "Trip/mine.jpg", false, {{"local", yes}, {"downloaded", yes}}, true,
         {true, false, true, false, false}},
        {"a file added here, uploading", "Trip/going.jpg", false, {{"local", yes}, {"uploadStatus", fnd::Value(std::string("1"))}},
         true, {true, false, true, false, true}},
        {"a file added here, uploaded", "Trip/up.jpg", false, {{"local", yes}, {"uploaded", yes}, {"url", url}}, true,
         {true, false, true, true, false}},
        {"a file without sync marks", "Trip/plain.jpg", false, {}, true, {true, false, false, true, false}},
        {"a hidden metadata list", "Trip/.remote.jpg.plist", false, {{"downloaded", no}}, true,
         {true, false, true, true, true}},
        {"a folder", "Trip/Sub", true, {{"downloaded", no}, {"url", url}}, true, {true, false, true, true, false}},
        {"nothing there", "Trip/none.jpg", false, {}, false, {false, false, true, true, false}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists) {
            if (c.directory)
                fnd::FileManager::createDirectory(full(c.path), true);
            else
                writeText(full(c.path), "");
            store->setExtendedAttributes(c.path, c.attributes);
        }
        EXPECT_EQ(store->isFileDownloaded(c.path), c.answers[0]);
        EXPECT_EQ(store->fileCanBeDownloadedOnDemand(c.path), c.answers[1]);
        EXPECT_EQ(store->isFileUploaded(c.path), c.answers[2]);
        EXPECT_EQ(store->isLocalFileUploaded(c.path), c.answers[3]);
        EXPECT_EQ(store->isLocalFileUploading(c.path), c.answers[4]);
    }
    EXPECT_EQ(store->remotePathForFile("Trip/remote.jpg"), std::optional<std::string>("bucket.host/c/r/f.jpg"));
    EXPECT_FALSE(store->remoteURLForFile("Trip/early.jpg"));
    EXPECT_DOUBLE_EQ(store->downloadProgress("Trip/remote.jpg"), 0);
    store->setIsFileDownloaded(true, "Trip/remote.jpg");
    EXPECT_TRUE(store->isFileDownloaded("Trip/remote.jpg"));
    EXPECT_FALSE(store->fileCanBeDownloadedOnDemand("Trip/remote.jpg"));
}

// The answers reuse what they read of an item while it stays the same file with the same change
// time (here at once, not only after a settling second). Whatever changes it past the store shows
// in the next answer: attributes written directly (as the uploader writes its marks), a file
// renamed over it (as a finished download is), its removal, and a folder on the way turned into a
// link out of the mirror, which is refused as before.
TEST_F(TBSyncFileStoreTest, ReusedAnswersFollowChangesMadeBehindTheStore) {
    signIn();
    TBSyncFileStore::setAttributeReuseSettlingForTesting(0);
    struct SettlingBack {
        ~SettlingBack() { TBSyncFileStore::setAttributeReuseSettlingForTesting(1); }
    } settlingBack;
    using XA = fnd::ExtendedAttributes;
    const fnd::Value yes(true), no(false), url(std::string("bucket.host/c/r/f.jpg"));
    const auto plist = [](const fnd::Value& value) { return value.toPlistData(fnd::Value::Format::Binary); };
    const auto placeholder = [&](const std::string& path) {
        writeText(full(path), "");
        store->setExtendedAttributes(path, {{"downloaded", no}, {"uploaded", yes}, {"url", url}});
    };
    // isFileDownloaded, fileCanBeDownloadedOnDemand, isFileUploaded, isLocalFileUploaded, a "url"
    using Answers = std::array<bool, 5>;
    const auto answers = [&](const std::string& path) {
        return Answers{store->isFileDownloaded(path), store->fileCanBeDownloadedOnDemand(path),
                       store->isFileUploaded(path), store->isLocalFileUploaded(path),
                       store->remotePathForFile(path).has_value()};
    };
    const Answers remote{false, true, true, true, true};
    const Answers missing{false, false, true, true, false};

    placeholder("Trip/a.jpg");
    EXPECT_EQ(answers("Trip/a.jpg"), remote);
    EXPECT_EQ(answers("Trip/a.jpg"), remote);

    ASSERT_TRUE(XA::set(full("Trip/a.jpg"), "downloaded", plist(yes), XA::NoFollow));
    EXPECT_EQ(answers("Trip/a.jpg"), (Answers{true, false, true, true, true}));
    ASSERT_TRUE(XA::remove(full("Trip/a.jpg"), "url", XA::NoFollow));
    EXPECT_EQ(answers("Trip/a.jpg"), (Answers{true, false, false, true, false}));

    const std::string done = full("Trip/.a.jpg.download");
    writeText(done, "bytes");
    ASSERT_TRUE(XA::set(done, "local", plist(yes), XA::NoFollow));
    ASSERT_EQ(std::rename(done.c_str(), full("Trip/a.jpg").c_str()), 0);
    EXPECT_EQ(answers("Trip/a.jpg"), (Answers{true, false, true, false, false}));

    ASSERT_TRUE(fnd::FileManager::removeItem(full("Trip/a.jpg")));
    EXPECT_EQ(answers("Trip/a.jpg"), missing);
    EXPECT_FALSE(store->getExtendedAttribute("Trip/a.jpg", "downloaded"));

    placeholder("Trip/Sub/b.jpg");
    EXPECT_EQ(answers("Trip/Sub/b.jpg"), remote);
    const std::string outside = tmp.file("outside");
    ASSERT_EQ(std::rename(full("Trip/Sub").c_str(), outside.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), full("Trip/Sub").c_str()), 0);
    EXPECT_EQ(answers("Trip/Sub/b.jpg"), missing);
    EXPECT_FALSE(store->getExtendedAttribute("Trip/Sub/b.jpg", "url"));
}

TEST_F(TBSyncFileStoreTest, SharingAnswersComeFromTheEnginesLists) {
    signIn();
    for (const char* folder : {"Mine", "Shared", "Joined", "Alone"}) store->createSubFolder(folder);
    const auto idOf = [&](const char* folder) { return store->getExtendedAttribute(folder, "resourceID")->stringValue(); };
    store->setExtendedAttribute("Joined", fnd::Value(false), "owner");
    store->setExtendedAttribute("Joined", fnd::Value(std::string("Carl")), "owner_name");
    store->setExtendedAttribute("Alone", fnd::Value(false), "owner");
    store->setExtendedAttribute("Alone", fnd::Value(std::string("Dora")), "owner_name");
    std::vector<TBSyncShare> shares;
    TBSyncShare member;
    member.setEmail("bob@example.org");
    member.setShareStatus(TBSyncShare::ShareStatusAccepted);
    member.setResourceID(idOf("Shared"));
    shares.push_back(member);
    for (const char* name : {"Earlier", "Later"}) {
        TBSyncShare join;
        join.setEmail("carl@example.org");
        join.setDisplayName(std::string(name));
        join.setShareStatus(TBSyncShare::ShareStatusJoined);
        join.setResourceID(idOf("Joined"));
        shares.push_back(join);
    }
    engine()->syncFolderShares(shares);
    fnd::RunLoop::main().runPending();

    ASSERT_TRUE(store->sharesForFolder("Shared"));
    EXPECT_EQ(store->sharesForFolder("Shared")->size(), 1u);
    EXPECT_TRUE(store->folderIsShared("Shared"));
    EXPECT_FALSE(store->folderIsShared("Mine"));
    EXPECT_EQ(store->shareOwnerNameForFolder("Joined"), std::optional<std::string>("Later"));
    EXPECT_EQ(store->shareOwnerNameForFolder("Mine"), std::nullopt) << "the user's own folder";
    EXPECT_EQ(store->shareOwnerNameForFolder("Alone"), std::optional<std::string>("Dora"));
    ASSERT_TRUE(store->storeFile("Mine/a.jpg", bytesOf("a")));
    EXPECT_TRUE(store->isShareOwner("Mine/a.jpg"));
    store->setExtendedAttribute("Mine/a.jpg", fnd::Value(std::string("Usomeoneelse")), "owner_udid");
    EXPECT_FALSE(store->isShareOwner("Mine/a.jpg"));
}

// --- On-demand download --------------------------------------------------------------------------------------

class TBSyncFileStoreDownloadTest : public TBSyncFileStoreTest {
protected:
    void SetUp() override {
        if (!testsupport::S3rverProcess::available()) GTEST_SKIP() << "s3rver is not installed in the build";
        s3rver = std::make_unique<testsupport::S3rverProcess>();
        const std::string pem = tmp.file("trusted.pem");
        {
            std::ofstream out(pem);
            for (const std::string& path : {service.certificatePath(), testsupport::storageCertificate().cert}) {
                std::ifstream in(path);
                out << in.rdbuf();
            }
        }
        fnd::URLConnection::trustOnlyCertificatesForTesting(pem);
        fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", s3rver->endpoint());
        service.setStorageKeys({s3rver->bucket(), "S3RVER", "S3RVER", "session-token"});
        signIn();
        ASSERT_TRUE(engine()->amazonClient());
        store->createSubFolder("Trip");
    }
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
    // A remote file as a poll leaves it: an empty file with its sync identity.
    void placeholder(const std::string& path, const std::string& url) {
        writeText(full(path), "");
        store->setExtendedAttributes(path, {{"resourceID", fnd::Value(std::string("R-1"))},
                                            {"downloaded", fnd::Value(false)},
                                            {"uploaded", fnd::Value(true)},
                                            {"owner_udid", fnd::Value(std::string("Uother"))},
                                            {"url", fnd::Value(url)}});
    }
    // The download on a worker, while the main loop carries the transfer; `meanwhile` runs on the
    // main thread at its first progress report.
    bool download(const std::string& path, std::vector<double>* progress, std::function<void()> meanwhile = {}) {
        std::atomic<bool> done{false};
        bool answer = false;
        fnd::NotificationCenter::defaultCenter().addObserver(this, kFileStoreFileDownloadProgressUpdated, nullptr,
                                                             [&](const fnd::Notification& n) {
                                                                 EXPECT_TRUE(fnd::RunLoop::isMainThread());
                                                                 EXPECT_EQ(*static_cast<const std::string*>(n.object), path);
                                                                 if (progress) progress->push_back(store->downloadProgress(path));
                                                                 if (meanwhile) std::exchange(meanwhile, {})();
                                                             });
        std::thread worker([&] {
            answer = store->writeRemoteResourceForFile(path, full(path), {});
            done = true;
        });
        testsupport::turnMainLoopUntil([&] { return done.load(); });
        worker.join();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        return answer;
    }
    std::vector<std::string> folderEntries() { return *store->allFilesInSubFolder("Trip"); }

    std::unique_ptr<testsupport::S3rverProcess> s3rver;
};

TEST_F(TBSyncFileStoreDownloadTest, APlaceholderFillsOnDemandAndKeepsItsIdentity) {
    const std::string bytes = storedBytes(3u << 20);
    put("c/root/R-1.mov", bytes);
    placeholder("Trip/clip.mov", s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-1.mov");
    ASSERT_TRUE(store->fileCanBeDownloadedOnDemand("Trip/clip.mov"));
    ASSERT_TRUE(store->remoteURLForFile("Trip/clip.mov"));

    std::vector<double> progress;
    ASSERT_TRUE(download("Trip/clip.mov", &progress));
    EXPECT_EQ(store->getFile("Trip/clip.mov"), bytesOf(bytes));
    EXPECT_TRUE(store->isFileDownloaded("Trip/clip.mov"));
    EXPECT_FALSE(store->fileCanBeDownloadedOnDemand("Trip/clip.mov"));
    EXPECT_EQ(store->getExtendedAttribute("Trip/clip.mov", "resourceID"), fnd::Value(std::string("R-1")));
    EXPECT_EQ(store->getExtendedAttribute("Trip/clip.mov", "owner_udid"), fnd::Value(std::string("Uother")));
    EXPECT_EQ(store->getExtendedAttribute("Trip/clip.mov", "downloadProgress"), fnd::Value(1.0));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"clip.mov"}) << "no temporary file is left";

    // On the main thread the blocking download refuses at once.
    placeholder("Trip/again.mov", s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-1.mov");
    EXPECT_FALSE(store->writeRemoteResourceForFile("Trip/again.mov", full("Trip/again.mov"), {}));
    EXPECT_EQ(store->fileSize("Trip/again.mov"), 0u);
}

TEST_F(TBSyncFileStoreDownloadTest, TheViewerDownloadRunsInTheBackgroundOnceAtATime) {
    const std::string bytes = storedBytes(2u << 20);
    put("c/root/R-1.avi", bytes);
    placeholder("Trip/clip.avi", s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-1.avi");
    std::vector<std::string> progressed;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kFileStoreFileDownloadProgressUpdated, nullptr,
                                                         [&](const fnd::Notification& n) {
                                                             progressed.push_back(*static_cast<const std::string*>(n.object));
                                                         });
    std::optional<bool> finished;
    ASSERT_TRUE(TBSyncOnDemand::startDownload(*store, "Trip/clip.avi", [&](bool completed) {
        EXPECT_TRUE(fnd::RunLoop::isMainThread());
        finished = completed;
    }));
    // A second request while the first is on its way starts nothing.
    EXPECT_TRUE(TBSyncOnDemand::isDownloading(*store, "Trip/clip.avi"));
    EXPECT_FALSE(TBSyncOnDemand::startDownload(*store, "Trip/clip.avi", [&](bool) { ADD_FAILURE() << "a second download"; }));
    testsupport::turnMainLoopUntil([&] { return finished.has_value(); });
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_FALSE(TBSyncOnDemand::isDownloading(*store, "Trip/clip.avi"));
    EXPECT_EQ(store->getFile("Trip/clip.avi"), bytesOf(bytes));
    EXPECT_FALSE(progressed.empty());
    // The file keeps its sync identity where the vault's download queue would have replaced it.
    const auto dump = testsupport::runCommand("getfattr -d -m - " + testsupport::shellQuote(full("Trip/clip.avi")));
    ASSERT_EQ(dump.status, 0);
    for (const char* kept :
         {"user.resourceID", "user.url", "user.owner_udid", "user.uploaded", "user.downloaded", "user.downloadProgress"})
        EXPECT_NE(dump.output.find(kept), std::string::npos) << kept;
    EXPECT_EQ(store->getExtendedAttribute("Trip/clip.avi", "downloaded"), fnd::Value(true));
}

// A viewer download that keeps failing is not tried again at once: after each failure in a row the
// file waits twice as long (2 s, 4 s, ... up to 2 min) before a request starts a download again.
TEST_F(TBSyncFileStoreDownloadTest, AFailingViewerDownloadWaitsLongerAfterEachFailure) {
    // The object is not in the storage yet: each try fails until it is.
    placeholder("Trip/late.avi", s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-late.avi");
    const auto attempt = [&] {
        std::optional<bool> finished;
        if (!TBSyncOnDemand::startDownload(*store, "Trip/late.avi", [&](bool completed) { finished = completed; }))
            return std::string("refused");
        testsupport::turnMainLoopUntil([&] { return finished.has_value(); });
        return std::string(*finished ? "completed" : "failed");
    };
    ASSERT_EQ(attempt(), "failed");
    for (const double delay : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 120.0, 120.0}) {
        SCOPED_TRACE(delay);
        clock.advance(delay - 1);
        EXPECT_EQ(attempt(), "refused");
        clock.advance(1);
        EXPECT_EQ(attempt(), "failed");
    }
    const std::string bytes = storedBytes(64 * 1024);
    put("c/root/R-late.avi", bytes);
    EXPECT_EQ(attempt(), "refused");
    clock.advance(120);
    EXPECT_EQ(attempt(), "completed");
    EXPECT_EQ(store->getFile("Trip/late.avi"), bytesOf(bytes));
    EXPECT_FALSE(TBSyncOnDemand::isDownloading(*store, "Trip/late.avi"));
}

TEST_F(TBSyncFileStoreDownloadTest, AFailedDownloadLeavesThePlaceholderAsItWas) {
    // A port that refuses connections.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(sock);
    placeholder("Trip/gone.jpg", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/gone.jpg");
    EXPECT_FALSE(download("Trip/gone.jpg", nullptr));
    EXPECT_EQ(store->fileSize("Trip/gone.jpg"), 0u);
    EXPECT_EQ(store->getExtendedAttribute("Trip/gone.jpg", "resourceID"), fnd::Value(std::string("R-1")));
    EXPECT_EQ(store->getExtendedAttribute("Trip/gone.jpg", "downloaded"), fnd::Value(false));
    EXPECT_TRUE(store->fileCanBeDownloadedOnDemand("Trip/gone.jpg"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"gone.jpg"});
    // What a cut download leaves beside its placeholder is never listed.
    writeText(full("Trip/.gone.jpg.5F2C.download.part"), "partial");
    writeText(full("Trip/.gone.jpg.5F2C.download"), "whole");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"gone.jpg"});


    // Without an address there is nothing to fetch.
    writeText(full("Trip/early.jpg"), "");
    store->setIsFileDownloaded(false, "Trip/early.jpg");
    EXPECT_FALSE(download("Trip/early.jpg", nullptr));
}

// A member's address may name anything; only the storage (over https) and the service's own host
// are asked. Any other address downloads nothing, writes nothing and says why.
TEST_F(TBSyncFileStoreDownloadTest, AddressesOutsideTheStorageAndTheServiceAreRefused) {
    const std::string secret = tmp.file("secret.txt");
    writeText(secret, "the owner's own words");
    testsupport::LogCapture log;
    const std::string storagePort = s3rver->endpoint().substr(s3rver->endpoint().rfind(':'));
    const struct {
        const char* what;
        std::string address;
    } cases[] = {
        {"a file", fnd::URL::fileURLWithPath(secret).absoluteString()},
        {"a machine on the local network", "http://192.168.1.20/photo.jpg"},
        {"this machine in plain http", "http://127.0.0.1" + storagePort + "/" + s3rver->bucket() + "/c/root/R-1.jpg"},
        {"the storage in plain http", "http://" + s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-1.jpg"},
        {"a foreign host", "https://photos.example.org/R-1.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        placeholder("Trip/theirs.jpg", c.address);
        store->setExtendedAttribute("Trip/theirs.jpg", fnd::Value(c.address), "thumb_url");
        log.take();
        EXPECT_FALSE(store->remoteURLForFile("Trip/theirs.jpg"));
        EXPECT_FALSE(download("Trip/theirs.jpg", nullptr));
        EXPECT_FALSE(store->remoteThumbnailForFile("Trip/theirs.jpg"));
        const auto lines = log.take();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.starts_with("refused to fetch"); }),
                  3)
            << "each refusal is said";
        EXPECT_EQ(store->fileSize("Trip/theirs.jpg"), 0u);
        EXPECT_EQ(store->getExtendedAttribute("Trip/theirs.jpg", "downloaded"), fnd::Value(false));
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"theirs.jpg"});
    }
}

// The placeholder's name may pass to another file while its bytes arrive (renamed here or by a
// change from the service): the download then drops its bytes and the file there stays.
TEST_F(TBSyncFileStoreDownloadTest, ADownloadNeverReplacesAFileThatTookThePlaceholdersName) {
    const std::string bytes = storedBytes(3u << 20);
    put("c/root/R-1.mov", bytes);
    const struct {
        const char* what;
        fnd::Dictionary attributes;
    } cases[] = {
        {"another item of the folder", {{"resourceID", fnd::Value(std::string("R-2"))}, {"downloaded", fnd::Value(true)}}},
        {"a file of this device", {{"local", fnd::Value(true)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        placeholder("Trip/clip.mov", s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-1.mov");
        EXPECT_FALSE(download("Trip/clip.mov", nullptr, [&] {
            ASSERT_TRUE(fnd::FileManager::removeItem(full("Trip/clip.mov")));
            writeText(full("Trip/clip.mov"), "kept");
            store->setExtendedAttributes("Trip/clip.mov", c.attributes);
        }));
        EXPECT_EQ(store->getFile("Trip/clip.mov"), bytesOf("kept"));
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"clip.mov"}) << "no temporary file is left";
        ASSERT_TRUE(fnd::FileManager::removeItem(full("Trip/clip.mov")));
    }
}

TEST_F(TBSyncFileStoreDownloadTest, RemoteThumbnailsAndSchemelessPreviewsAreFetched) {
    const fnd::Data encoded = gfx::jpegRepresentation(*gfx::Image::make(gfx::Bitmap::make(8, 6)), 0.8);
    const std::string pngBytes(encoded.begin(), encoded.end());
    put("c/root/R-1-thumb.jpg", pngBytes);
    put("c/root/R-1-preview.jpg", pngBytes);
    placeholder("Trip/a.jpg", s3rver->bucket() + "." + s3rver->endpoint() + "/c/root/R-1.jpg");
    EXPECT_FALSE(store->thumbnailExistsRemotely("Trip/a.jpg"));
    EXPECT_FALSE(store->remoteThumbnailForFile("Trip/a.jpg"));
    const std::string host = s3rver->bucket() + "." + s3rver->endpoint();
    store->setExtendedAttribute("Trip/a.jpg", fnd::Value(host + "/c/root/R-1-thumb.jpg"), "thumb_url");
    store->setExtendedAttribute("Trip/a.jpg", fnd::Value(host + "/c/root/R-1-preview.jpg"), "preview_url");
    EXPECT_TRUE(store->thumbnailExistsRemotely("Trip/a.jpg"));
    EXPECT_TRUE(store->previewExistsRemotely("Trip/a.jpg"));
    auto thumb = store->remoteThumbnailForFile("Trip/a.jpg");
    ASSERT_TRUE(thumb);
    auto preview = store->remotePreviewForFile("Trip/a.jpg");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), thumb->size());
}

// Two vault accounts with their own registrations on one device: what Ann left unsent (a log, an
// upload held back) waits while Bob's account is the engine's, and goes under Ann once she is back.
TEST_F(TBSyncFileStoreDownloadTest, LogsAndUploadsOfAnotherRegistrationWaitForIt) {
    const std::string bob = "bob@example.org";
    auto queue = engine()->uploader();
    ASSERT_TRUE(queue);
    queue->setPaused(true);
    ASSERT_TRUE(store->storeFile("Trip/a.jpg", bytesOf("photo")));
    ASSERT_GT(logFileCount(), 0) << "Ann's changes wait for their send";
    ASSERT_EQ(queue->queue().size(), 1u);
    const auto upload = queue->queue().front();
    const std::size_t annSent = service.appliedEntries(email).size();

    auto bobStore = makeStore(kOtherAccount);
    service.registerDevice(bob, device);
    {
        fnd::ArchiveValue::Dictionary map;
        map[kAccount] = fnd::ArchiveValue(fnd::Value(email));
        map[kOtherAccount] = fnd::ArchiveValue(fnd::Value(bob));
        ASSERT_TRUE(fnd::Coder::archiveRootObject(fnd::ArchiveValue(std::move(map)), TBSyncFileStore::saveFile()));
    }
    store->disconnect();
    bobStore->connect();
    settle();
    ASSERT_EQ(bobStore->directory(), std::optional(service.userUDID(bob)));
    bobStore->createSubFolder("Bob's trip");
    engine()->transactionLogSync({});
    settle();
    // Bob's own change went; Ann's log and upload did not, neither under Bob nor under Ann.
    std::string bobs;
    for (const auto& entry : service.appliedEntries(bob)) bobs += entry + "\n";
    EXPECT_NE(bobs.find("Bob's trip"), std::string::npos) << bobs;
    for (const char* annsOwn : {"\"Trip\"", "a.jpg", "fileuploaded"}) EXPECT_EQ(bobs.find(annsOwn), std::string::npos) << bobs;
    EXPECT_EQ(service.appliedEntries(email).size(), annSent);
    EXPECT_FALSE(queue->paused()) << "Bob's mirror restarted the queue";
    EXPECT_EQ(upload->status(), TBSyncUpload::StatusQueued);
    EXPECT_FALSE(store->getExtendedAttribute("Trip/a.jpg", "uploaded").has_value());
    EXPECT_EQ(logFileCount(), 0);

    // Back to Ann: her logs return, her upload goes to her storage, and both reach the service as hers.
    bobStore->disconnect();
    store->connect();
    settle();
    ASSERT_EQ(store->directory(), std::optional(service.userUDID(email)));
    testsupport::turnMainLoopUntil([&] {
        return store->getExtendedAttribute("Trip/a.jpg", "uploaded") == std::optional(fnd::Value(true));
    });
    settle();
    engine()->transactionLogSync({});
    settle();
    std::string anns;
    for (const auto& entry : service.appliedEntries(email)) anns += entry + "\n";
    EXPECT_NE(anns.find("foldercreate"), std::string::npos) << anns;
    EXPECT_NE(anns.find("\"add\""), std::string::npos) << anns;
    EXPECT_NE(anns.find("fileuploaded"), std::string::npos) << anns;
    std::string bobsAfter;
    for (const auto& entry : service.appliedEntries(bob)) bobsAfter += entry + "\n";
    EXPECT_EQ(bobsAfter, bobs) << "nothing more went under Bob";
    EXPECT_EQ(logFileCount(), 0);
}

// --- Usage -------------------------------------------------------------------------------------------------

TEST(TBSyncFileStoreQuotaTest, EstimatesAndDescriptions) {
    testsupport::TempDir dir;
    const std::string empty = dir.file("empty.mov");
    std::ofstream(empty).close();
    struct Estimate {
        std::string path;
        std::uint64_t size;
        TBSyncQuotaEstimate expected;
    };
    for (const Estimate& c : std::vector<Estimate>{{"/x/ten.mov", 10'485'760, {0, 2, 2}},
                                                   {"/x/three.MP4", 3'145'728, {0, 0, 0}},
                                                   {"/x/four.m4v", 4'194'304, {0, 1, 1}},
                                                   {empty, 0, {0, 1, 1}},
                                                   {"/x/photo.jpg", 900'000'000, {1, 0, 1}},
                                                   {"/x/photo.png", 0, {1, 0, 1}}}) {
        SCOPED_TRACE(c.path);
        const auto got = TBSyncFileStoreQuota::estimate(c.path, c.size);
        EXPECT_EQ(std::tuple(got.photos, got.videos, got.used),
                  std::tuple(c.expected.photos, c.expected.videos, c.expected.used));
    }

    struct Figures {
        TBSyncQuota quota;
        std::string description;
        float percent;
        std::int32_t used, total, remaining;
    };
    for (const Figures& c : std::vector<Figures>{
             {TBSyncQuota(45, 60, 40, 5), "75% Of Quota Used", 0.75f, 45, 60, 15},
             {TBSyncQuota(1, 3, 1, 0), "34% Of Quota Used", 1.0f / 3.0f, 1, 3, 2},
             {TBSyncQuota(7, 100, 7, 0), "7% Of Quota Used", 0.07f, 7, 100, 93},
             {TBSyncQuota(5.9f, 10.7f, 0, 0), "56% Of Quota Used", 0.5f, 5, 10, 4},
             {TBSyncQuota(3, 0, 3, 0), "Unknown Quota", 0, 3, 0, -3},
             {TBSyncQuota(-4, 50, -1, -2), "-8% Of Quota Used", 0, 0, 50, 54},
         }) {
        SCOPED_TRACE(c.description);
        TBSyncFileStoreQuota quota(nullptr, c.quota);
        EXPECT_EQ(quota.quotaDescription(), c.description);
        EXPECT_FLOAT_EQ(quota.percentUsed(), c.percent);
        EXPECT_EQ(quota.used(), c.used);
        EXPECT_EQ(quota.total(), c.total);
        EXPECT_EQ(quota.remaining(), c.remaining);
        EXPECT_GE(quota.usedPhotos(), 0);
        EXPECT_GE(quota.usedVideos(), 0);
    }
}

TEST_F(TBSyncFileStoreTest, TheEngineAdjustsUsageThroughTheStore) {
    signIn();
    store->createSubFolder("Trip");
    ASSERT_TRUE(store->storeFile("Trip/a.jpg", bytesOf("a")));
    sparseFile(full("Trip/v.mov"), 20u << 20);

    auto upload = [&](const std::string& path, int type, int status) {
        auto made = std::make_shared<TBSyncUpload>(full(path), type);
        made->setStatus(status);
        return made;
    };
    const TBSyncQuota base(10, 100, 6, 4);
    const TBSyncQuota queued = store->tbsyncManagerAdjustQuota(
        base, {upload("Trip/a.jpg", TBSyncUpload::TypeFile, 0), upload("Trip/v.mov", TBSyncUpload::TypeFile, 1),
               upload("Trip/a.jpg", TBSyncUpload::TypeThumbnail, 0), upload("Trip/a.jpg", TBSyncUpload::TypeFile, 2)});
    EXPECT_EQ(queued, TBSyncQuota(16, 100, 7, 9)) << "one photo and one 20 MB video, nothing else";

    // A delete lowers the usage only once the upload is complete.
    EXPECT_EQ(store->tbsyncManagerAdjustQuotaForDelete(base, "Trip/a.jpg"), base);
    store->setExtendedAttribute("Trip/a.jpg", fnd::Value(true), "uploaded");
    EXPECT_EQ(store->tbsyncManagerAdjustQuotaForDelete(base, "Trip/a.jpg"), TBSyncQuota(9, 100, 5, 4));

    engine()->setServerQuota(TBSyncQuota(99, 100, 0, 0));
    EXPECT_FALSE(store->tbsyncManagerIsQuotaExceededForUpload(upload("Trip/a.jpg", TBSyncUpload::TypeFile, 0), {}));
    EXPECT_TRUE(store->tbsyncManagerIsQuotaExceededForUpload(upload("Trip/v.mov", TBSyncUpload::TypeFile, 0), {}));
    engine()->setServerQuota(TBSyncQuota(101, 100, 0, 0));
    EXPECT_FALSE(store->tbsyncManagerIsQuotaExceededForUpload(upload("Trip/a.jpg", TBSyncUpload::TypeThumbnail, 0), {}));
    EXPECT_FALSE(store->tbsyncManagerIsQuotaExceededForUpload(upload("Trip/a.jpg", TBSyncUpload::TypePreview, 0), {}));
    EXPECT_TRUE(store->tbsyncManagerIsQuotaExceededForUpload(upload("Trip/a.jpg", TBSyncUpload::TypeFile, 0), {}));
    EXPECT_TRUE(store->tbsyncManagerShouldUploadPreview("Trip/v.MOV"));
    EXPECT_FALSE(store->tbsyncManagerShouldUploadPreview("Trip/a.JPG"));

    // The quota object follows the engine's reports and announces them.
    auto quota = store->quota();
    ASSERT_TRUE(quota);
    EXPECT_EQ(quota->title(), email);
    int announced = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kFileStoreQuotaUpdated, store.get(),
                                                         [&](const fnd::Notification&) { ++announced; });
    store->tbsyncManagerQuotaUpdated(TBSyncQuota(45, 60, 40, 5));
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(quota->quotaDescription(), "75% Of Quota Used");
    store->removeQuota();
    EXPECT_NE(store->quota(), quota) << "made afresh after removal";
}

} // namespace
