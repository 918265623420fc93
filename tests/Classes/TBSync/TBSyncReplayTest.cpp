// Changes made on the user's other device reach this device's sync folder: the change check at the
// service's rate, the first sync from the folder listings, and the replay of the user and folder
// logs into folders, renames, deletions and placeholders.

#include "TBSyncFolderTest.h"

#include "External/libraries/Core/DateFormatter.h"
#include "Platform/Foundation/DateFormatter.h"

#include <cstdio>

namespace {

using tbsynctest::TBSyncFolderTest;

class TBSyncReplayTest : public TBSyncFolderTest {
public:
    void check() {
        engine->changesCheckTimerTick(true);
        settle();
    }
    // Every path below the test's folder, relative to it.
    std::set<std::string> everything() {
        const auto result = testsupport::runCommand("cd " + testsupport::shellQuote(tmp.path().string()) + " && find .");
        std::set<std::string> paths;
        std::size_t start = 0;
        while (start < result.output.size()) {
            auto end = result.output.find('\n', start);
            if (end == std::string::npos) end = result.output.size();
            paths.insert(result.output.substr(start, end - start));
            start = end + 1;
        }
        return paths;
    }
};

TEST_F(TBSyncReplayTest, AFirstSyncMakesEveryRootFolderWithPlaceholdersBesideLocalOnes) {
    otherDeviceSignsIn();
    remote({entry("foldercreate", fnd::Value("Trip"), "F-TRIP"), entry("foldercreate", fnd::Value("Home"), "F-HOME"),
            add("a.jpg", "FILE-A", "F-TRIP"), add("b.jpg", "FILE-B", "F-HOME", "not a date"),
            entry("thumbuploaded", fnd::Value("bkt.host/c/F-TRIP/FILE-A-thumb.jpg"), "FILE-A")});
    // A folder of the same name that the device has already is not taken for the service's.
    fnd::FileManager::createDirectory(path("Home"), false);
    makeFile("Home/own.jpg", "own");

    signIn();
    EXPECT_TRUE(exists("Trip/a.jpg"));
    EXPECT_TRUE(exists("Home 1/b.jpg"));
    EXPECT_EQ(contents("Trip/a.jpg"), "");
    EXPECT_EQ(contents("Home/own.jpg"), "own");
    EXPECT_EQ(attributeNames("Home"), std::set<std::string>{});
    EXPECT_EQ(attributeNames("Trip"), (std::set<std::string>{"resourceID", "revision", "permission", "owner",
                                                            "owner_name", "owner_udid"}));
    EXPECT_EQ(text("resourceID", "Home 1"), "F-HOME");
    EXPECT_EQ(engine->permissionsForDirectory("Trip"), 15);
    EXPECT_TRUE(engine->isOwnerOfDirectory("Trip"));
    EXPECT_EQ(engine->revisionForFolder("Trip"), service.folderRevision("F-TRIP"));
    // Placeholders carry the listing's values; one it lacks is not written.
    EXPECT_EQ(attributeNames("Trip/a.jpg"),
              (std::set<std::string>{"resourceID", "downloaded", "uploaded", "owner_udid", "thumb_url"}));
    EXPECT_EQ(attributeNames("Home 1/b.jpg"), (std::set<std::string>{"resourceID", "downloaded", "uploaded", "owner_udid"}));
    EXPECT_EQ(text("resourceID", "Home 1/b.jpg"), "FILE-B");
    EXPECT_FALSE(folder->attribute("downloaded", "Home 1/b.jpg")->boolValue());
    EXPECT_TRUE(folder->attribute("uploaded", "Home 1/b.jpg")->boolValue());
    EXPECT_EQ(text("owner_udid", "Home 1/b.jpg"), service.userUDID(email));
    ASSERT_EQ(folder->creationDates.count("Trip/a.jpg"), 1u);
    EXPECT_DOUBLE_EQ(folder->creationDates["Trip/a.jpg"].unixSeconds(), 1714558830);
    EXPECT_EQ(folder->creationDates.count("Home 1/b.jpg"), 0u) << "a date that does not parse is left out";
    EXPECT_EQ(engine->revisionForUser(), service.userRevision(email));
    ASSERT_FALSE(folder->changesNow().empty());
    EXPECT_EQ(folder->changesNow().back(), std::vector<std::string>{"/"});
}

TEST_F(TBSyncReplayTest, FolderLogsReplayOntoTheFolderAsTheRulesSay) {
    otherDeviceSignsIn();
    remote({entry("foldercreate", fnd::Value("Trip"), "F-TRIP"), add("a.jpg", "FILE-A", "F-TRIP"),
            add("c.jpg", "FILE-C", "F-TRIP")});
    fnd::FileManager::createDirectory(path("Home"), false);
    signIn();

    struct Case {
        const char* name;
        std::function<void()> arrange; // here and at the service
        std::function<void()> verify;
    } cases[] = {
        {"a folder renamed to a name the device has takes a free one, once",
         [&] { remote({entry("folderrename", fnd::Value("Home"), "F-TRIP")}); },
         [&] {
             EXPECT_EQ(text("resourceID", "Home 1"), "F-TRIP");
             EXPECT_TRUE(exists("Home 1/a.jpg"));
             EXPECT_FALSE(exists("Home 1 2"));
             EXPECT_EQ(attributeNames("Home"), std::set<std::string>{});
         }},
        {"an add over a local file leaves it alone",
         [&] {
             makeFile("Home 1/new.jpg", "mine");
             remote({add("new.jpg", "FILE-N", "F-TRIP")});
         },
         [&] {
             EXPECT_EQ(contents("Home 1/new.jpg"), "mine");
             EXPECT_EQ(attributeNames("Home 1/new.jpg"), std::set<std::string>{});
         }},
        {"an empty file a kill left where a placeholder was being made becomes the placeholder",
         [&] {
             // Cut before any attribute, and cut after the id.
             makeFile("Home 1/cut.jpg", "");
             makeFile("Home 1/half.jpg", "");
             folder->tbsyncManagerSetExtendedAttribute("resourceID", fnd::Value(std::string("FILE-H")), "Home 1/half.jpg");
             remote({add("cut.jpg", "FILE-E", "F-TRIP"), add("half.jpg", "FILE-H", "F-TRIP")});
         },
         [&] {
             for (const char* name : {"cut.jpg", "half.jpg"}) {
                 const std::string item = std::string("Home 1/") + name;
                 EXPECT_EQ(attributeNames(item), (std::set<std::string>{"resourceID", "downloaded", "uploaded", "owner_udid"}))
                     << name;
                 EXPECT_TRUE(folder->attribute("uploaded", item)->boolValue()) << name;
             }
             EXPECT_EQ(text("resourceID", "Home 1/cut.jpg"), "FILE-E");
             EXPECT_EQ(text("resourceID", "Home 1/half.jpg"), "FILE-H");
         }},
        {"an empty file this device adds is no placeholder, before its id and after",
         [&] {
             makeFile("Home 1/mine.jpg", "");
             folder->tbsyncManagerSetExtendedAttribute("add_pending", fnd::Value(1), "Home 1/mine.jpg");
             makeFile("Home 1/own.jpg", "");
             folder->tbsyncManagerSetExtendedAttribute("resourceID", fnd::Value(std::string("FILE-W")), "Home 1/own.jpg");
             folder->tbsyncManagerSetExtendedAttribute("local", fnd::Value(true), "Home 1/own.jpg");
             remote({add("mine.jpg", "FILE-M", "F-TRIP"), add("own.jpg", "FILE-W", "F-TRIP")});
         },
         [&] {
             EXPECT_EQ(attributeNames("Home 1/mine.jpg"), std::set<std::string>{"add_pending"});
             EXPECT_EQ(attributeNames("Home 1/own.jpg"), (std::set<std::string>{"resourceID", "local"}));
         }},
        {"a delete of an id the folder does not hold is skipped",
         [&] {
             fnd::FileManager::removeItem(path("Home 1/c.jpg"));
             remote({entry("delete", std::nullopt, "FILE-C")});
         },
         [&] { EXPECT_TRUE(exists("Home 1/a.jpg")); }},
        {"renames, uploads and deletes find their file by id",
         [&] {
             remote({add("d.jpg", "FILE-D", "F-TRIP"), entry("rename", fnd::Value("renamed.jpg"), "FILE-A"),
                     entry("thumbuploaded", fnd::Value("bkt.host/k-thumb.jpg"), "FILE-A"),
                     entry("previewuploaded", fnd::Value("bkt.host/k-preview.jpg"), "FILE-A"),
                     TBSync::commandParameters("fileuploaded", fnd::Array{fnd::Value("bkt.host/k.jpg"), fnd::Value(5)},
                                               "FILE-A"),
                     entry("delete", std::nullopt, "FILE-D")});
         },
         [&] {
             EXPECT_FALSE(exists("Home 1/a.jpg"));
             EXPECT_FALSE(exists("Home 1/d.jpg"));
             EXPECT_EQ(text("thumb_url", "Home 1/renamed.jpg"), "bkt.host/k-thumb.jpg");
             EXPECT_EQ(text("preview_url", "Home 1/renamed.jpg"), "bkt.host/k-preview.jpg");
             EXPECT_EQ(text("url", "Home 1/renamed.jpg"), "bkt.host/k.jpg");
             EXPECT_EQ(folder->thumbnails, std::vector<std::string>{"Home 1/renamed.jpg"});
             EXPECT_EQ(folder->previews, std::vector<std::string>{"Home 1/renamed.jpg"});
         }},
        {"a rename onto a name in use fails and the item keeps its name",
         [&] {
             makeFile("Home 1/taken.jpg", "taken");
             remote({entry("rename", fnd::Value("taken.jpg"), "FILE-A")});
         },
         [&] {
             EXPECT_EQ(contents("Home 1/taken.jpg"), "taken");
             EXPECT_EQ(text("resourceID", "Home 1/renamed.jpg"), "FILE-A");
         }},
        {"a renamed file takes its metadata list along",
         [&] {
             makeFile("Home 1/.renamed.jpg.plist", "metadata");
             remote({entry("rename", fnd::Value("final.jpg"), "FILE-A")});
         },
         [&] {
             EXPECT_EQ(contents("Home 1/.final.jpg.plist"), "metadata");
             EXPECT_FALSE(exists("Home 1/.renamed.jpg.plist"));
         }},
        {"a deleted file's metadata list goes with it",
         [&] { remote({entry("delete", std::nullopt, "FILE-A")}); },
         [&] {
             EXPECT_FALSE(exists("Home 1/final.jpg"));
             EXPECT_FALSE(exists("Home 1/.final.jpg.plist"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        check();
        c.verify();
        // Whatever happened to the entries, the folder is at the service's revision.
        EXPECT_EQ(engine->revisionForFolder("Home 1"), service.folderRevision("F-TRIP"));
    }
}

TEST_F(TBSyncReplayTest, HostileNamesWriteNothingAnywhereAndTheRevisionsStillMove) {
    otherDeviceSignsIn();
    const std::vector<std::string> hostile{"../x", "a/b", "", "..", ".", std::string("nul\0byte", 8), "/abs"};
    fnd::Array first{entry("foldercreate", fnd::Value("Trip"), "F-TRIP"), add("ok.jpg", "FILE-OK", "F-TRIP")};
    for (std::size_t i = 0; i < hostile.size(); ++i)
        first.push_back(add(hostile[i], "LISTED-" + std::to_string(i), "F-TRIP"));
    remote(first);
    const auto before = everything();
    signIn();

    // Then through both logs, after the first sync.
    fnd::Array later;
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        later.push_back(add(hostile[i], "LOGGED-" + std::to_string(i), "F-TRIP"));
        later.push_back(entry("foldercreate", fnd::Value(hostile[i]), "FOLDER-" + std::to_string(i)));
    }
    later.push_back(entry("rename", fnd::Value("../../escaped.jpg"), "FILE-OK"));
    later.push_back(entry("folderrename", fnd::Value("../Moved"), "F-TRIP"));
    remote(later);
    check();

    std::set<std::string> added;
    for (const std::string& p : everything())
        if (!before.count(p)) added.insert(p);
    EXPECT_EQ(added, (std::set<std::string>{"./mirror/Trip", "./mirror/Trip/ok.jpg"}));
    EXPECT_EQ(engine->revisionForFolder("Trip"), service.folderRevision("F-TRIP"));
    EXPECT_EQ(engine->revisionForUser(), service.userRevision(email));
}

TEST_F(TBSyncReplayTest, ARemoteDeleteOfAMovedFileSparesTheNewFileAtItsOldName) {
    otherDeviceSignsIn();
    remote({entry("foldercreate", fnd::Value("Trip"), "F-TRIP"), add("a.jpg", "FILE-A", "F-TRIP"),
            add("c.jpg", "FILE-C", "F-TRIP")});
    signIn();
    // One renamed as the store reports it, one moved without a word; new files take the old names.
    engine->folderRenamedFile("Trip/a.jpg", "Trip/a2.jpg");
    ASSERT_TRUE(fnd::FileManager::moveItem(path("Trip/a.jpg"), path("Trip/a2.jpg")));
    ASSERT_TRUE(fnd::FileManager::moveItem(path("Trip/c.jpg"), path("Trip/c2.jpg")));
    for (const char* name : {"Trip/a.jpg", "Trip/c.jpg"}) {
        makeFile(name, "new");
        engine->folderAddedFile(name, false);
    }
    advance(5);
    EXPECT_EQ(waitingLogs(), 0u);
    remote({entry("delete", std::nullopt, "FILE-A"), entry("delete", std::nullopt, "FILE-C")});
    check();
    EXPECT_FALSE(exists("Trip/a2.jpg"));
    EXPECT_FALSE(exists("Trip/c2.jpg"));
    EXPECT_EQ(contents("Trip/a.jpg"), "new");
    EXPECT_EQ(contents("Trip/c.jpg"), "new");
}

TEST_F(TBSyncReplayTest, TheCheckRunsAtTheServicesRateAndWaitsForLocalChanges) {
    service.setChangesCheckRates(10, 0);
    signIn();
    otherDeviceSignsIn();
    EXPECT_EQ(requestsTo("/state"), 0);
    advance(10);
    EXPECT_EQ(requestsTo("/state"), 1) << "the first check after launch never waits";
    advance(50);
    EXPECT_EQ(requestsTo("/state"), 1) << "a low rate of 0 stands for 60 s";
    advance(10);
    EXPECT_EQ(requestsTo("/state"), 2);
    engine->changesCheckTimerTick(true);
    settle();
    EXPECT_EQ(requestsTo("/state"), 3) << "a forced check does not wait";
    engine->setApplicationIsFocused(true);
    settle();
    EXPECT_EQ(requestsTo("/state"), 3);
    advance(10);
    EXPECT_EQ(requestsTo("/state"), 4) << "a shared screen polls at the high rate";
    engine->setApplicationIsFocused(false);

    // A local change that cannot be sent yet: the service's state is fetched but not applied.
    remote({entry("foldercreate", fnd::Value("Remote"), "F-REMOTE")});
    service.failRequests("/transaction", 1, Service::Failure::HTMLPage);
    fnd::FileManager::createDirectory(path("Mine"), false);
    engine->folderCreated("Mine");
    advance(5);
    EXPECT_EQ(waitingLogs(), 1u);
    engine->changesCheckTimerTick(true);
    settle();
    EXPECT_EQ(requestsTo("/state"), 5);
    EXPECT_FALSE(exists("Remote"));
    // The retry 10 s after the failed send is refused for the remote change, pulls it and goes.
    advance(10);
    EXPECT_EQ(waitingLogs(), 0u);
    EXPECT_TRUE(exists("Remote"));

    // A check that gets no state: the service counts as unavailable until a registration check.
    service.failRequests("/state", 1, Service::Failure::HTMLPage);
    engine->changesCheckTimerTick(true);
    settle();
    EXPECT_EQ(engine->registrationStatus(), 5);
    EXPECT_TRUE(engine->registrationCheckRunning());
    advance(10);
    EXPECT_EQ(engine->registrationStatus(), 4);
}

TEST_F(TBSyncReplayTest, AUserLogThatCannotBeFetchedKeepsTheRevisionForTheNextCheck) {
    otherDeviceSignsIn();
    remote({entry("foldercreate", fnd::Value("Trip"), "F-TRIP")});
    service.failRequests("/folders", 1, Service::Failure::HTMLPage);
    signIn();
    EXPECT_FALSE(exists("Trip"));
    EXPECT_EQ(engine->revisionForUser(), 0) << "the first sync's list failed";
    check();
    EXPECT_TRUE(exists("Trip"));

    remote({entry("foldercreate", fnd::Value("Later"), "F-LATER"), entry("folderdelete", std::nullopt, "F-TRIP")});
    const auto revision = engine->revisionForUser();
    service.failRequests("/logs/", 1, Service::Failure::HTMLPage);
    check();
    EXPECT_FALSE(exists("Later"));
    EXPECT_EQ(engine->revisionForUser(), revision);
    check();
    EXPECT_TRUE(exists("Later"));
    EXPECT_FALSE(exists("Trip"));
    EXPECT_EQ(engine->revisionForUser(), service.userRevision(email));
}

} // namespace

namespace {

// The service's dates are read without the general formatter: the same instant as it gives for
// every text of the service's shape, and its answer for anything else.
TEST(TBSyncServiceDateTest, ReadsTheServicesShapeAsTheFormatterDoes) {
    std::vector<std::string> texts = {
        "2013-05-02T10:15:30.000+1000", "2016-02-29T23:59:59.999-0330", "1970-01-01T00:00:00.000+0000",
        "2000-12-31T12:00:00.500+1845", "1600-03-01T00:00:00.001+0100", "9999-12-31T23:59:59.999-1200",
        "2100-02-28T06:07:08.009+0545", "1969-12-31T23:59:59.999+0000",
        // Not the shape, or out of range: the formatter decides (it is lenient about some).
        "2013-02-30T10:15:30.000+1000", "2015-02-29T10:15:30.000+0000", "2013-05-02T24:00:00.000+1000",
        "2013-05-02 10:15:30.000+1000", "2013-05-02T10:15:30+1000", "2013-05-02T10:15:30.000Z", "not a date", "",
        "1582-10-04T10:00:00.000+0000", "2013-13-02T10:15:30.000+1000", "2013-05-02T10:15:30.000+1x00"};
    // And many ordinary ones, from a fixed seed.
    std::uint32_t state = 7;
    auto next = [&](int below) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(below));
    };
    for (int n = 0; n < 500; ++n) {
        char text[128]; // room for any int, which the compiler cannot rule out
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d%02d", 1900 + next(200), 1 + next(12),
                      1 + next(28), next(24), next(60), next(60), next(1000), next(2) ? '+' : '-', next(15), next(4) * 15);
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto expected = DateFormatter::sharedInstance().dateFromString(text, TBSyncManager::kDateFormat);
        const auto read = TBSyncManager::dateFromServiceText(text);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (read) {
            EXPECT_EQ(read->unixSeconds(), expected->unixSeconds());
        }
    }
}

} // namespace
