// The streaming screens' rules on their own: when a video plays without conversion, which files
// are offered a direct download and under what local name they land, the conversion list's derived
// states, toolbar states and local names, the search's limit and empty state, the PIN screen's
// layout and redraws, and the streaming root's conversion entry and PIN overlay by engine status.
#include "Classes/Browsing/BrowsingFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/Model/StreamingVideoFolder.h"
#include "Classes/Streaming/AuthViewController.h"
#include "Classes/Streaming/ConvertViewController.h"
#include "Classes/Streaming/StreamRootFoldersViewController.h"
#include "Classes/Streaming/StreamSearchResultsViewController.h"
#include "Classes/Streaming/StreamViewController.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Label.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <filesystem>
#include <fstream>
#include <thread>

using namespace browsingtest;

namespace {

using Net = fnd::Reachability::Status;

std::shared_ptr<ServerInterface> serverOfVersion(const std::optional<std::string>& version) {
    auto server = std::make_shared<ServerInterface>("127.0.0.1", 9);
    server->setServerVersion(version);
    return server;
}

std::shared_ptr<File> video(const std::string& filename, const std::string& path = "") {
    auto file = item(filename);
    file->setAbsolutePath(path.empty() ? "/Films/" + filename : path);
    file->setTotalBytes(1000);
    return file;
}

std::shared_ptr<ConvertFile> job(const std::string& path, std::int32_t status, const std::string& name = "clip.avi") {
    auto j = std::make_shared<ConvertFile>();
    j->setAbsolutePath(path);
    j->setName(name);
    j->setFilename(name);
    j->setStatus(status);
    return j;
}

// ---- the server folder screen's decisions ----

TEST(StreamRules, APlayWithoutConversionNeedsAllFour) {
    struct Case {
        const char* file;
        const char* version;
        bool mp4Direct;
        Net network;
        bool direct;
    } cases[] = {
        {"a.mp4", "1.0.1", true, Net::ReachableViaWiFi, true},
        {"a.M4V", "1.4", true, Net::ReachableViaWiFi, true}, // the stream test ignores case
        {"a.mov", "1.0.1", true, Net::ReachableViaWiFi, true},
        {"a.mp4", "1.0.1", true, Net::ReachableViaWWAN, false}, // cellular: always converted
        {"a.mp4", "1.0.1", false, Net::ReachableViaWiFi, false},
        {"a.mp4", "1.0.0", true, Net::ReachableViaWiFi, false},
        {"a.avi", "1.4", true, Net::ReachableViaWiFi, false},
        {"a.mkv", "1.4", true, Net::ReachableViaWiFi, false},
    };
    for (const auto& c : cases) {
        auto server = serverOfVersion(c.version);
        EXPECT_EQ(StreamViewController::playsWithoutConversion(*video(c.file), server.get(), c.mp4Direct, c.network),
                  c.direct)
            << c.file << " " << c.version << " mp4Direct " << c.mp4Direct << " network " << int(c.network);
    }
    EXPECT_FALSE(StreamViewController::playsWithoutConversion(*video("a.mp4"), nullptr, true, Net::ReachableViaWiFi));
}

TEST(StreamRules, TheDirectDownloadIsOfferedForListedExtensionsAsWritten) {
    struct Case {
        const char* file;
        const char* version;
        bool offered;
    } cases[] = {
        {"clip.avi", "1.0.1", true},  {"clip.AVI", "1.0.1", false}, {"clip.mkv", "1.4", true},
        {"clip.wtv", "1.4", true},    {"clip.txt", "1.4", false},   {"clip", "1.4", false},
        {"clip.avi", "1.0.0", false}, {"clip.avi", "0.9.9", false},
    };
    for (const auto& c : cases) {
        auto server = serverOfVersion(c.version);
        EXPECT_EQ(StreamViewController::offersDirectDownload(*video(c.file), server.get()), c.offered)
            << c.file << " " << c.version;
    }
    auto folder = item("Films", true);
    EXPECT_FALSE(StreamViewController::offersDirectDownload(*folder, serverOfVersion("1.4").get()));
}

TEST(StreamRules, AServerNameNeverLeadsADirectDownloadOutOfCaches) {
    // Listing names from the server: a path in the name, or an extension that is not one.
    for (const char* name : {"../../x.mp4", "a/b.avi", "x.mp4/../..", "..", "x.mp/../../y", "."}) {
        auto file = video(name, std::string("/Films/") + name);
        const std::string local = StreamViewController::directDownloadLocalName(*file);
        EXPECT_EQ(local.find('/'), std::string::npos) << name << " -> " << local;
        EXPECT_EQ(local.rfind(file->uniqueFileName(), 0), 0u) << name << " -> " << local;
    }
    EXPECT_EQ(StreamViewController::directDownloadLocalName(*video("a/b.avi")), video("a/b.avi")->uniqueFileName() + ".avi");
}

// ---- the conversion list's decisions ----

TEST(ConversionRules, DownloadingAndDownloadedAreDerivedAndDownloadedWins) {
    struct Case {
        std::int32_t status;
        bool pending, local;
        std::int32_t shown;
    } cases[] = {
        {2, false, false, 2}, {2, true, false, 3}, {2, false, true, 4}, {2, true, true, 4},
        {0, true, true, 0},   {1, true, false, 1}, // only converted jobs change
    };
    for (const auto& c : cases) {
        auto j = job("/Films/a.avi", c.status);
        MediaViewController::FileList pending, local;
        if (c.pending) pending.push_back(video("a.mp4", "/Films/a.avi"));
        if (c.local) local.push_back(video("a.mp4", "/Films/a.avi"));
        local.push_back(video("other.mp4", "/Films/other.avi"));
        ConvertViewController::deriveStatuses({j}, pending, local);
        EXPECT_EQ(j->status(), c.shown) << c.status << " pending " << c.pending << " local " << c.local;
    }
}

TEST(ConversionRules, ToolbarStatesFollowEverySelectedJob) {
    struct Case {
        std::vector<std::int32_t> statuses;
        bool download, cancel, remove;
    } cases[] = {
        {{}, false, false, false},        {{2}, true, false, true},       {{2, 2}, true, false, true},
        {{0, 2}, false, false, false},    {{0, 1, 3}, false, true, false}, {{4}, false, false, true},
        {{2, 4}, false, false, true},     {{3}, false, true, false},
    };
    for (const auto& c : cases) {
        MediaViewController::FileList selected;
        for (auto s : c.statuses) selected.push_back(job("/x", s));
        const auto states = ConvertViewController::buttonStatesFor(selected);
        EXPECT_EQ(states.download, c.download) << ::testing::PrintToString(c.statuses);
        EXPECT_EQ(states.cancel, c.cancel) << ::testing::PrintToString(c.statuses);
        EXPECT_EQ(states.remove, c.remove) << ::testing::PrintToString(c.statuses);
    }
}

TEST(ConversionRules, AConvertedDownloadGetsOnePlainFreeName) {
    testsupport::TempDir caches;
    EXPECT_EQ(ConvertViewController::convertedLocalName(*job("/a", 2, "Holiday.avi"), caches.path().string()),
              "Holiday.mp4");
    // The server's name reduced to its last component.
    EXPECT_EQ(ConvertViewController::convertedLocalName(*job("/a", 2, "../../evil.avi"), caches.path().string()),
              "evil.mp4");
    const auto dots = job("/a", 2, "..");
    EXPECT_EQ(ConvertViewController::convertedLocalName(*dots, caches.path().string()), dots->uniqueFileName() + ".mp4");
    // Two jobs of one name no longer share a file.
    std::ofstream(caches.path() / "Holiday.mp4") << "first";
    EXPECT_EQ(ConvertViewController::convertedLocalName(*job("/b", 2, "Holiday.mkv"), caches.path().string()),
              "Holiday 2.mp4");
}

// ---- search ----

class StreamSearchTest : public BrowsingTest {};

TEST_F(StreamSearchTest, TheTermMatchesNamesIgnoringCaseAndShowsAtMost51) {
    auto results = std::make_shared<StreamSearchResultsViewController>();
    results->view()->setFrame({0, 0, 320, 480});
    MediaViewController::FileList searched;
    for (int i = 0; i < 80; ++i) searched.push_back(item("Holiday Clip " + std::to_string(i) + ".mp4"));
    searched.push_back(item("Other.mp4"));
    searched.push_back(item("Films", true));
    results->setSearchItems(searched);

    struct Case {
        const char* term;
        std::size_t shown;
    } cases[] = {{"clip", 51}, {"HOLIDAY CLIP 79", 1}, {"liday cl", 51}, {"other", 1}, {"FILM", 1}, {"zzz", 0}};
    for (const auto& c : cases) {
        results->setSearchTerm(c.term);
        results->search();
        pump();
        EXPECT_EQ(results->listing().count(), c.shown) << c.term;
    }
    results->setSearchTerm("clip");
    results->search();
    pump();
    const auto shown = results->listing().files();
    ASSERT_EQ(shown.size(), 51u);
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], searched[i]) << "in the searched order";

    // No match: "No Results", 70 points above where the base puts it.
    results->setSearchTerm("zzz");
    results->search();
    pump();
    ASSERT_TRUE(results->loadingViews().messageView());
    auto message = std::dynamic_pointer_cast<EmptyMessageView>(results->loadingViews().messageView());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title().value_or(""), "No Results");
    const double top = message->frame().origin.y;
    results->MediaViewController::setEmptyItem(results->getEmptyItem());
    EXPECT_DOUBLE_EQ(results->loadingViews().messageView()->frame().origin.y - top, 70);

    // Cleared: hidden, and no empty state left.
    results->setSearchTerm("");
    results->search();
    pump();
    EXPECT_TRUE(results->view()->isHidden());
    EXPECT_FALSE(results->loadingViews().messageView());
}

// ---- the PIN screen ----

class AuthScreenTest : public BrowsingTest {};

TEST_F(AuthScreenTest, DigitsAreLaidOutAsGivenAndRebuiltOnlyForANewPin) {
    struct Case {
        std::optional<std::string> pin;
        std::size_t boxes;
        bool refused = false; // a server's "PIN" too long to be one: no boxes, and the reason
    } cases[] = {{"4821", 4},
                 {"123456", 6},
                 {"7", 1},
                 {"", 0},
                 {std::nullopt, 0},
                 {std::string(AuthViewController::kMaximumPinLength, '9'), AuthViewController::kMaximumPinLength},
                 {std::string(AuthViewController::kMaximumPinLength + 1, '9'), 0, true},
                 {std::string(5000, '3'), 0, true}};
    for (const auto& c : cases) {
        auto screen = std::make_shared<AuthViewController>(c.pin);
        screen->view()->setFrame({0, 0, 320, 400});
        screen->layoutSubviews();
        ASSERT_EQ(screen->authDigits().size(), c.boxes) << c.pin.value_or("none").size();
        EXPECT_EQ(screen->descriptionView()->text(),
                  c.refused ? std::string(AuthViewController::kPinRefusedMessage) : fnd::localized("AuthorisationMessage"));
        for (std::size_t i = 0; i < c.boxes; ++i) {
            const auto f = screen->authDigits()[i]->frame();
            EXPECT_DOUBLE_EQ(f.origin.x, 160 - 133 + 70.0 * double(i));
            EXPECT_DOUBLE_EQ(f.origin.y, 100); // whole(0.25 × 400)
            EXPECT_DOUBLE_EQ(f.size.width, 56);
            EXPECT_DOUBLE_EQ(f.size.height, 66);
            EXPECT_EQ(screen->authDigits()[i]->numberView()->text(), std::string(1, (*c.pin)[i]));
        }
        EXPECT_DOUBLE_EQ(screen->titleView()->frame().origin.y, 68); // whole(0.17 × 400)
        EXPECT_DOUBLE_EQ(screen->descriptionView()->frame().origin.y, 188);
        EXPECT_DOUBLE_EQ(screen->descriptionView()->frame().size.height, 54);
        EXPECT_FALSE(screen->titleView()->text().empty());
        EXPECT_TRUE(screen->navBar());
    }

    auto screen = std::make_shared<AuthViewController>(std::string("1111"));
    screen->view()->setFrame({0, 0, 768, 1024});
    const auto first = screen->authDigits();
    screen->updateAuthPin();
    EXPECT_EQ(screen->authDigits(), first) << "the same PIN again leaves the boxes";
    screen->setPinCode(std::string("2222"));
    screen->updateAuthPin();
    ASSERT_EQ(screen->authDigits().size(), 4u);
    EXPECT_NE(screen->authDigits().front(), first.front());
    EXPECT_EQ(screen->authDigits().front()->numberView()->text(), "2");
    EXPECT_FALSE(first.front()->superview()) << "the old boxes are gone";
}

TEST_F(AuthScreenTest, ANewPinFromTheEngineThreadIsDrawnOnTheMainThread) {
    auto server = std::make_shared<ServerInterface>("127.0.0.1", 9);
    InterfaceEngine::sharedInstance().setCurrentInterface(server);
    auto screen = std::make_shared<AuthViewController>(std::string("1111"));
    screen->view()->setFrame({0, 0, 320, 480});
    screen->viewWillAppear(false);
    // The announce thread posts; the engine's interface carries no PIN yet: the digits go.
    std::thread([] { fnd::NotificationCenter::defaultCenter().post(kNewAuthorisationPinNotification); }).join();
    EXPECT_EQ(screen->authDigits().size(), 4u) << "views change only on the main thread";
    pump();
    EXPECT_TRUE(screen->authDigits().empty());
    screen->viewWillDisappear(false);
}

// ---- the streaming root ----

class StreamRootTest : public BrowsingTest {
protected:
    explicit StreamRootTest(fnd::InterfaceIdiom idiom = fnd::InterfaceIdiom::Phone) : BrowsingTest(idiom) {
        StreamRootFoldersViewController::setNeedsAuthSource([this] { return needsAuth; });
    }
    ~StreamRootTest() override { StreamRootFoldersViewController::setNeedsAuthSource(nullptr); }
    std::shared_ptr<StreamRootFoldersViewController> makeRoot() {
        auto root = std::make_shared<StreamRootFoldersViewController>();
        window = makeWindow();
        root->view()->setFrame(window->bounds());
        window->addSubview(root->view());
        return root;
    }
    static void postStatus(std::int32_t status) {
        fnd::NotificationCenter::defaultCenter().post(kInterfaceEngineNotificationUpdatedStatus, nullptr,
                                                      {{"status", fnd::Value(std::int64_t(status))}});
    }
    static int pinScreensIn(const ui::View& view) {
        int n = dynamic_cast<const AuthView*>(&view) ? 1 : 0;
        for (const auto& sub : view.subviews()) n += pinScreensIn(*sub);
        return n;
    }
    bool needsAuth = false;
    std::shared_ptr<ui::Window> window;
};

TEST_F(StreamRootTest, TheConversionEntryComesFirstUnlessTheCustomOrderPlacesIt) {
    auto root = makeRoot();
    root->setFiles({item("Zoo", true), item("Apes", true)});
    root->applyStreamingFolders();
    auto list = root->listing().files();
    ASSERT_EQ(list.size(), 3u);
    auto entry = std::dynamic_pointer_cast<StreamingVideoFolder>(list.front());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->folderType(), StreamingVideoFolder::FolderTypeConversionList);
    // Sorted by name, the entry is moved back to the top; never doubled.
    std::rotate(list.begin(), list.begin() + 1, list.end());
    root->setFiles(list);
    root->applyStreamingFolders();
    EXPECT_EQ(root->listing().files().front(), entry);
    EXPECT_EQ(root->listing().files().size(), 3u);
    // The custom order keeps its place.
    root->listing().setSortMode(MediaViewController::SortModeCustom);
    root->setFiles(list);
    root->applyStreamingFolders();
    EXPECT_EQ(root->listing().files().back(), entry);
}

TEST_F(StreamRootTest, ThePinScreenFollowsTheEngineStatus) {
    auto root = makeRoot();
    root->viewWillAppear(false);
    root->viewDidAppear(false);
    ASSERT_FALSE(root->authController());
    struct Step {
        std::int32_t status;
        bool shown;
    } steps[] = {{5, true}, {5, true}, {6, true}, {8, true}, {1, true}, {7, false}, {6, false}, {5, true}};
    for (const auto& s : steps) {
        postStatus(s.status);
        pump();
        EXPECT_EQ(bool(root->authController()), s.shown) << "after status " << s.status;
        EXPECT_EQ(pinScreensIn(*root->view()), s.shown ? 1 : 0) << "after status " << s.status;
        if (s.shown) {
            EXPECT_FALSE(root->loadingViews().loadingView() &&
                         !root->loadingViews().loadingView()->isHidden() &&
                         root->loadingViews().loadingView()->superview())
                << "no loading message over the PIN, status " << s.status;
            // The PIN is on top, its mask right under it.
            const auto& subs = root->view()->subviews();
            ASSERT_GE(subs.size(), 2u);
            EXPECT_EQ(subs.back(), root->authController()->view()) << "status " << s.status << " top " << subs.back()->className();
            EXPECT_EQ(subs[subs.size() - 2], root->authMaskView());
        }
    }
    // iPhone: from where the list's first row would be (no band of the mask above it) to the bottom.
    const auto frame = root->authController()->view()->frame();
    EXPECT_DOUBLE_EQ(frame.origin.y, root->mediaView()->headerInsetTop());
    EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, root->view()->bounds().size.height);
    postStatus(7);
    pump();
    EXPECT_FALSE(root->authMaskView());
}

TEST_F(StreamRootTest, ComingBackWhileTheServerStillWaitsShowsThePinAgain) {
    auto root = makeRoot();
    needsAuth = true;
    root->viewWillAppear(false);
    EXPECT_TRUE(root->authController()) << "no status arrived, the flag alone shows it";
    root->viewWillDisappear(false);
    needsAuth = false;
    root->viewWillAppear(false);
    EXPECT_FALSE(root->authController()) << "accepted meanwhile: gone";
}

class StreamRootPadTest : public StreamRootTest {
protected:
    StreamRootPadTest() : StreamRootTest(fnd::InterfaceIdiom::Pad) {}
};

TEST_F(StreamRootPadTest, TheIPadListsNoConversionEntryAndThePinCoversTheWholeScreen) {
    auto root = makeRoot();
    root->setFiles({item("Zoo", true)});
    root->applyStreamingFolders();
    EXPECT_EQ(root->listing().files().size(), 1u);
    root->showAuthControllerWithPin(std::string("1234"));
    const auto frame = root->authController()->view()->frame();
    EXPECT_EQ(frame.size.width, root->view()->frame().size.width);
    EXPECT_EQ(frame.size.height, root->view()->frame().size.height);
}

// ---- taps on the folder screen ----

class StreamTapTest : public BrowsingTest {};

TEST_F(StreamTapTest, TapsDuringMultiSelectionToggleVideosAndIgnoreFolders) {
    auto screen = std::make_shared<StreamViewController>(item("Films", true));
    screen->view()->setFrame({0, 0, 320, 480});
    auto clip = video("a.avi");
    auto folder = item("Sub", true);
    screen->setTagging(true, false);
    screen->selectedItem(folder);
    EXPECT_TRUE(screen->selection().items().empty());
    screen->selectedItem(clip);
    EXPECT_EQ(screen->selection().items().size(), 1u);
    ASSERT_TRUE(screen->convertButton());
    EXPECT_TRUE(screen->convertButton()->isEnabled());
    EXPECT_TRUE(screen->directDownloadButton()->isEnabled());
    // One file outside the directly downloadable list disables the direct download only.
    auto text = video("b.txt");
    screen->selectedItem(text);
    EXPECT_TRUE(screen->convertButton()->isEnabled());
    EXPECT_FALSE(screen->directDownloadButton()->isEnabled());
    screen->selectedItem(clip);
    screen->selectedItem(text);
    EXPECT_FALSE(screen->convertButton()->isEnabled());
    EXPECT_FALSE(screen->directDownloadButton()->isEnabled());
}

TEST_F(StreamTapTest, TheRootAndASubfolderSayDifferentThingsWhenEmpty) {
    for (auto [name, title] : {std::pair{"/", "NoSharedFoldersTitle"}, std::pair{"Films", "NoVideosTitle"}}) {
        auto folder = item(name, true);
        auto screen = std::make_shared<StreamViewController>(folder);
        auto shown = screen->getEmptyItem();
        auto view = std::get<std::shared_ptr<ui::View>>(shown);
        auto message = std::dynamic_pointer_cast<EmptyMessageView>(view);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->title().value_or(""), fnd::localized(title)) << name;
    }
}

TEST_F(StreamTapTest, AListingTheServerBreaksSaysSoInsteadOfNoVideos) {
    using fakepellomar::PellomarServer;
    testsupport::TempDir media;
    std::filesystem::create_directories(media.path() / "Films");
    PellomarServer::Options options;
    options.media = media.path().string();
    PellomarServer server(options);
    auto interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);

    auto folder = item("Films", true);
    folder->setAbsolutePath("/Films");
    auto screen = std::make_shared<StreamViewController>(folder);
    const auto emptyTitle = [&] {
        screen->loadData();
        auto message = std::dynamic_pointer_cast<EmptyMessageView>(std::get<std::shared_ptr<ui::View>>(screen->getEmptyItem()));
        return message ? message->title().value_or("") : "";
    };
    EXPECT_EQ(emptyTitle(), fnd::localized("NoVideosTitle")) << "an empty folder is empty";
    for (auto how : {PellomarServer::Misbehaviour::Truncated, PellomarServer::Misbehaviour::Cut,
                     PellomarServer::Misbehaviour::Error, PellomarServer::Misbehaviour::WrongType}) {
        server.misbehave("/video/files", how);
        EXPECT_EQ(emptyTitle(), fnd::localized("ListingFailedTitle")) << PellomarServer::kMisbehaviourNames[int(how)];
    }
    EXPECT_EQ(emptyTitle(), fnd::localized("NoVideosTitle")) << "a good listing again";
    InterfaceEngine::resetForTesting();
}

} // namespace
