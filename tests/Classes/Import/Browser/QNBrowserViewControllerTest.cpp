#include "Classes/Import/Browser/QNBrowserViewController.h"
#include "Classes/Import/Browser/QNHTMLVideoExtractor.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNConvertFile.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaFile.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlaylist.h"
#include "Classes/Model/QNDownloadManager.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNAccount.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/ComposeViewController.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Pasteboard.h"
#include "Platform/UIKit/Window.h"

#include "Classes/support/FolderListing.h"
#include "Classes/support/VaultFixture.h"
#include "support/Command.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace {

using BrowserType = ui::WebViewNavigationType;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(QNBrowserDownloadNames, PageNamesBecomeSafeFileNames) {
    struct Case {
        const char* given;
        bool video;
        std::string name;
    } cases[] = {
        {"http://h/a/clip", true, "clip.mp4"},
        {"http://h/a/pic", false, "pic.png"},
        {"http://h/a/movie.MOV", true, "movie.mp4"},
        {"http://h/a/movie.mov", true, "movie.mov"},
        {"http://h/a/photo.JPG", false, "photo.JPG"},
        {"http://h/a/page.html", false, "page.html"},
        {"http://h/a/my%20summer%20clip.mp4?size=large&x=1", true, "my summer clip.mp4"},
        {"Holiday at the sea", true, "Holiday at the sea.mp4"},
        {"", true, "Video.mp4"},
        {"..", false, "Photo.png"},
        {"http://h/.hidden.png", false, "hidden.png"},
        {"a\x01\x1f" "b.png", false, "ab.png"},
        {"\x7f", true, "Video.mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(QNBrowserViewController::downloadFileName(c.given, c.video), c.name) << c.given;
    const std::string longName = std::string(300, 'a') + ".mp4";
    const std::string cut = QNBrowserViewController::downloadFileName(longName, true);
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_TRUE(cut.ends_with(".mp4"));
    const std::string wide = QNBrowserViewController::downloadFileName(std::string(200, 'x') + "\xc3\xa9\xc3\xa9\xc3\xa9" +
                                                                           std::string(60, 'y') + ".png",
                                                                       false);
    EXPECT_LE(wide.size(), 255u);
}

class QNBrowserTest : public testsupport::VaultFixture {
protected:
    QNBrowserTest() {
        testsupport::resetInterface();
        resetQueue();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        QNDownloadManager::install();
        folder = Folder::folderWithPath("Web", library, cache);
        fnd::FileManager::createDirectory(libraryPath("Web"), true);
    }
    ~QNBrowserTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (auto alert = MessageAlert::lastAlert(); alert && alert->isVisible())
            alert->dismissWithClickedButtonIndex(0, false);
        window.reset();
        browser.reset();
        http.stop();
        resetQueue();
        DownloadManager::setSharedInstanceFactory(nullptr);
        QNSettings::resetForTesting();
        QNAccount::resetFileSystemCacheForTesting();
        fnd::Reachability::resetForTesting();
        ActivityMessage::resetForTesting();
        testsupport::resetInterface();
    }
    static void resetQueue() {
        DownloadManager::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        ui::Application::resetForTesting();
    }
    void open(bool iPad = false) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(iPad ? fnd::InterfaceIdiom::Pad
                                                                       : fnd::InterfaceIdiom::Phone));
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        browser = std::make_shared<QNBrowserViewController>();
        browser->setFolder(folder);
        window->setRootViewController(browser);
    }
    void serve(const std::string& path, std::string body, const std::string& type) {
        auto shared = std::make_shared<std::string>(std::move(body));
        http.server().Get(path, [this, shared, type](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            res.set_content(*shared, type);
        });
    }
    bool ask(const std::string& url, BrowserType type = BrowserType::LinkClicked) {
        return browser->webViewShouldStartLoadWithRequest(*browser->webView(), fnd::URLRequest(fnd::URL::parse(url)),
                                                          type);
    }
    std::vector<std::string> menu() const {
        std::vector<std::string> titles;
        if (auto sheet = browser->currentActionSheet())
            for (const auto& item : sheet->items()) titles.push_back(item->title());
        return titles;
    }
    void choose(const std::string& title) {
        auto sheet = browser->currentActionSheet();
        ASSERT_TRUE(sheet);
        for (const auto& item : sheet->items())
            if (item->title() == title) return sheet->itemSelected(item);
        FAIL() << "no item " << title;
    }
    void closeMenu() {
        if (auto sheet = browser->currentActionSheet()) {
            sheet->dismissAnimated(false);
            browser->hxActionSheetDidDismissWithButtonIndex(*sheet, -1);
        }
    }
    std::vector<std::string> folderListing() const { return testsupport::folderListing(*folder); }
    bool loadPage(const std::string& url) {
        bool done = false;
        fnd::NotificationCenter::defaultCenter().addObserver(this, kBrowserFinishedLoadNotification, browser.get(),
                                                             [&](const fnd::Notification&) { done = true; });
        browser->loadURL(fnd::URL::parse(url), true);
        const bool ok = testsupport::turnMainLoopUntil([&] { return done; });
        fnd::NotificationCenter::defaultCenter().removeObserver(this, kBrowserFinishedLoadNotification);
        return ok;
    }
    static std::string hud() {
        auto message = ActivityMessage::currentMessage();
        return message && message->subMessageLabel() ? message->subMessageLabel()->text() : std::string();
    }

    testsupport::HTTPTestServer http;
    std::shared_ptr<Folder> folder;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QNBrowserViewController> browser;
    std::atomic<int> fetches{0};
};

TEST_F(QNBrowserTest, DownloadsAreFiledIntoTheFolderThroughTheQueue) {
    const std::string clip = testsupport::makeClip(scratch(""), {"clip.mp4", 160, 90, 1, 2});
    const std::string photo = makePicture("photo.png", 64, 48);
    ASSERT_FALSE(clip.empty() || photo.empty());
    serve("/media/clip", readFile(clip), "video/mp4");
    serve("/media/photo.png", readFile(photo), "image/png");
    http.start();
    open();
    std::vector<std::string> refreshes;
    fnd::NotificationCenter::defaultCenter().addObserver(this, QNFileSystem::kRefreshViewsNotification, nullptr,
                                                         [&](const fnd::Notification&) { refreshes.push_back("r"); });

    browser->queueDownload(http.url("/media/clip"), "Summer%20clip", true);
    EXPECT_EQ(hud(), "Video downloading");
    browser->queueDownload(http.url("/media/photo.png?size=2"), http.url("/media/photo.png?size=2"), false);
    EXPECT_EQ(hud(), "Video downloading") << "the picture is not downloaded yet";
    EXPECT_EQ(refreshes.size(), 2u);

    auto& queue = DownloadManager::sharedInstance();
    ASSERT_EQ(queue.pendingDownloads().size(), 2u);
    auto first = queue.pendingDownloads().front();
    auto job = std::dynamic_pointer_cast<QNConvertFile>(first->object());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->filename(), "Summer clip.mp4");
    EXPECT_EQ(job->destinationFolder(), folder);
    EXPECT_EQ(job->status(), ConvertFile::StatusDownloading);
    EXPECT_EQ(job->totalDownloadBytes(), 1);
    EXPECT_EQ(first->description(), http.url("/media/clip"));
    auto last = queue.pendingDownloads().back();
    testsupport::turnMainLoopUntil(
        [&] { return last->status() >= Download::Completed && queue.pendingDownloads().empty(); });
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"Picture:photo.png", "Video:Summer clip.mp4"}));
    EXPECT_EQ(hud(), "Photo downloaded");
}

// "Photo downloaded" is said once the server gave the picture, never before: a picture waiting for
// the network is not said to be downloaded.
TEST_F(QNBrowserTest, APictureIsSaidDownloadedOnlyOnceItIs) {
    const std::string photo = makePicture("photo.png", 64, 48);
    serve("/photo.png", readFile(photo), "image/png");
    http.start();
    open();
    browser->queueDownload(http.url("/photo.png"), http.url("/photo.png"), false);
    EXPECT_NE(hud(), "Photo downloaded");
    testsupport::turnMainLoopUntil([&] { return hud() == "Photo downloaded"; });
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"Picture:photo.png"}));
}

TEST_F(QNBrowserTest, APictureWaitingForTheNetworkIsNotSaidDownloaded) {
    open();
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
    browser->queueDownload("http://192.0.2.1/photo.png", "http://192.0.2.1/photo.png", false);
    auto& queue = DownloadManager::sharedInstance();
    ASSERT_EQ(queue.pendingDownloads().size(), 1u);
    EXPECT_EQ(queue.pendingDownloads().front()->status(), Download::Waiting);
    EXPECT_NE(hud(), "Photo downloaded");
}

TEST_F(QNBrowserTest, EachAccountKeepsItsOwnHistoryDatabase) {
    open();
    auto db = browser->browserDB();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databasePath(), library->fullPathForFile("browser.db"));
    BrowserSearchTerm term("cats", fnd::Date::now());
    db->addOrUpdateSearchItem(term);
    auto rows = testsupport::runCommand("sqlite3 " + testsupport::shellQuote(db->databasePath()) +
                                        " 'select searchTerm from search_history'");
    EXPECT_EQ(rows.output, "cats\n");
}

TEST_F(QNBrowserTest, VideoLinksOfferDownloadAndWatchAndWatchPassesOnce) {
    http.start();
    open();
    const std::string video = http.url("/v/trip.MP4?token=1");
    EXPECT_FALSE(ask(video));
    EXPECT_EQ(menu(), (std::vector<std::string>{"Download", "Watch", "Cancel"}));
    // While the menu is up, nothing loads.
    EXPECT_FALSE(ask(http.url("/other.html"), BrowserType::Other));
    choose("Watch");
    closeMenu();
    EXPECT_FALSE(browser->watchVideoLoadRequest()) << "the watched load went through";
    EXPECT_EQ(browser->page()->absoluteString(), video);
    // The next request of a video is asked about again.
    EXPECT_FALSE(ask(video));
    EXPECT_EQ(menu(), (std::vector<std::string>{"Download", "Watch", "Cancel"}));
    choose("Download");
    closeMenu();
    ASSERT_EQ(DownloadManager::sharedInstance().pendingDownloads().size(), 1u);
    auto job = std::dynamic_pointer_cast<QNConvertFile>(DownloadManager::sharedInstance().pendingDownloads()[0]->object());
    EXPECT_EQ(job->filename(), "trip.mp4");
}

// A movie is never read as a page: the vault's player streams it full screen, over the page that
// linked to it (or, opened on its own, over a page of that video), and the long press on it may
// download it until the user stops it.
TEST_F(QNBrowserTest, AVideoAddressPlaysFullScreenOverThePage) {
    const std::string clip = testsupport::makeClip(scratch(""), {"clip.mp4", 160, 90, 1, 2});
    ASSERT_FALSE(clip.empty());
    serve("/v/clip", readFile(clip), "video/mp4");
    serve("/page.html", "<html><head><title>Films</title></head><body><a href=\"/v/clip\">A film</a></body></html>",
          "text/html");
    http.start();
    open(true);
    int exits = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, ui::kWebViewMovieWillExitFullscreenNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++exits; });
    const std::string address = http.url("/v/clip");
    const std::string videoSource = "document.getElementsByTagName('video')[0].src";
    struct Case {
        std::string before; // the page shown when the movie is asked for, if any
        std::string left;   // the video source of the page left under the player
    };
    for (const Case& c : {Case{"", address}, Case{http.url("/page.html"), ""}}) {
        if (!c.before.empty()) {
            ASSERT_TRUE(loadPage(c.before));
        }
        ASSERT_TRUE(loadPage(address)) << c.before;
        ASSERT_TRUE(browser->movieWindow());
        auto player = std::dynamic_pointer_cast<HXMediaPlayerViewController>(browser->movieWindow()->rootViewController());
        ASSERT_TRUE(player) << "the player shows over the browser";
        EXPECT_TRUE(browser->movieWindow()->isKeyWindow());
        EXPECT_TRUE(browser->webView()->delegate()) << "the browser stays, its page with it";
        EXPECT_EQ(player->playlist()->currentItem()->url()->absoluteString(), address);
        EXPECT_EQ(browser->currentMoviePath(), address) << "what a long press downloads";
        EXPECT_EQ(browser->webView()->stringByEvaluatingJavaScriptFromString(videoSource), c.left) << c.before;
        if (!c.before.empty()) {
            EXPECT_EQ(browser->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "Films");
            EXPECT_EQ(browser->webView()->request()->url()->absoluteString(), c.before) << "what a reload loads";
        }
        const int before = exits;
        player->movieViewStop();
        EXPECT_EQ(exits, before + 1);
        EXPECT_FALSE(browser->movieWindow()) << "Done comes back to the page";
        EXPECT_TRUE(window->isKeyWindow());
    }
}

TEST_F(QNBrowserTest, TheContextMenuOffersWhatLiesUnderTheFinger) {
    http.start();
    open(true);
    struct Case {
        std::map<std::string, std::string> tags;
        std::vector<std::string> items; // empty: no menu; the phone's panel ends in Cancel
    } cases[] = {
        {{{"link", "http://h/page.html"}}, {"Open Link", "Open in Browser", "Cancel"}},
        {{{"link", "http://h/page.html"}, {"img", "http://h/p.jpg"}}, {"Open Link", "Download Image", "Open in Browser", "Cancel"}},
        {{{"img", "http://h/pic.php?id=3"}}, {"Download Image", "Open in Browser", "Cancel"}},
        {{{"link", "http://h/clip.mp4?x=1"}}, {"Open Link", "Open in Browser", "Cancel"}},
        {{{"link", "http://h/clip.mp4"}}, {"Open Link", "Download Video", "Open in Browser", "Cancel"}},
        {{{"video", "http://h/stream"}}, {"Download Video", "Open in Browser", "Cancel"}},
        {{{"link", "not an address|,"}}, {}},
    };
    for (const auto& c : cases) {
        browser->showContextMenuForTags(c.tags, gfx::Point(10, 10));
        EXPECT_EQ(menu(), c.items);
        if (browser->currentActionSheet()) closeMenu();
    }
}

TEST_F(QNBrowserTest, PageVideosAreSavedAsLinks) {
    serve("/with-video.html",
          "<html><head><title>Clip</title></head><body><video src=\"/files/element.mp4\"></video></body></html>",
          "text/html");
    serve("/embedding.html",
          "<p>see https://player.example.com/embed/42 and http://h.example/late.mp4</p>", "text/html");
    serve("/linking.html", "<p>get http://h.example/files/direct.mp4 now</p>", "text/html");
    http.start();
    open(true); // the iPad: video addresses load without the Download and Watch menu
    auto links = [&] {
        std::vector<std::string> found;
        folder->purgeSubItems();
        folder->loadAllSubItems();
        for (const auto& item : folder->mediaSubItems())
            found.push_back(testsupport::VaultFixture::plistXML(library->fullPathForFile(item->relativePath())));
        return found;
    };

    // A page address naming an mp4 is saved as it is, without fetching it.
    browser->loadURL(fnd::URL::parse(http.url("/stream.MP4?quality=hd")), false);
    browser->stopLoading();
    const int before = fetches;
    browser->actionDownloadURL();
    testsupport::turnMainLoopUntil([&] { return hud() == "Saved"; });
    EXPECT_EQ(fetches, before);

    // The page's own video element.
    ASSERT_TRUE(loadPage(http.url("/with-video.html")));
    browser->actionDownloadURL();
    EXPECT_EQ(hud(), "Saved Video Element");

    // An embedded player whose page has no mp4: nothing, even with a later mp4 on the page.
    ASSERT_TRUE(loadPage(http.url("/embedding.html")));
    browser->actionDownloadURL();
    testsupport::turnMainLoopUntil([&] { return hud() == "No Video Found"; });

    auto saved = links();
    ASSERT_EQ(saved.size(), 2u);
    std::string all;
    for (const auto& xml : saved) all += xml;
    EXPECT_NE(all.find("<key>remoteURL</key>"), std::string::npos);
    EXPECT_NE(all.find(http.url("/stream.MP4?quality=hd")), std::string::npos);
    EXPECT_NE(all.find(http.url("/files/element.mp4")), std::string::npos);

    // The extractor itself: a linked mp4 is found in the page text.
    QNHTMLVideoExtractor extractor;
    auto direct = extractor.processURL(*fnd::URL::parse(http.url("/linking.html")));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->absoluteString(), "http://h.example/files/direct.mp4");
}

TEST_F(QNBrowserTest, ShareMenuCopiesAndMails) {
    http.start();
    open();
    browser->loadURL(fnd::URL::parse(http.url("/shared.html")), false);
    std::vector<std::string> titles;
    for (const auto& item : browser->shareItems()) titles.push_back(item->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Cancel", "Browser", "Mail", "Twitter", "Facebook", "Copy"}));
    // Both posts start empty with the page's address attached (sheets come and go at once).
    ui::View::setAnimationsEnabled(false);
    for (const auto& [share, service] : {std::pair{&QNBrowserViewController::shareTwitter, "twitter"},
                                         std::pair{&QNBrowserViewController::shareFacebook, "facebook"}}) {
        ((*browser).*share)();
        fnd::RunLoop::main().runPending();
        auto composer = std::dynamic_pointer_cast<svc::ComposeViewController>(browser->presentedViewController());
        ASSERT_TRUE(composer) << service;
        EXPECT_EQ(composer->serviceType(), service);
        EXPECT_EQ(composer->initialText(), "");
        ASSERT_EQ(composer->urls().size(), 1u);
        EXPECT_EQ(composer->urls()[0].absoluteString(), http.url("/shared.html"));
        browser->dismissViewControllerAnimated(false);
        fnd::RunLoop::main().runPending();
        EXPECT_FALSE(browser->presentedViewController());
    }
    browser->shareCopy();
    auto urls = ui::Pasteboard::generalPasteboard().URLs();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].absoluteString(), http.url("/shared.html"));
}

} // namespace
