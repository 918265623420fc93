// Pictures of the browser on both device frames, written under the build folder
// (tests/browser-screens/): a page, the completion list, the suggestion list, the long-press menu,
// the share menu and, on the iPhone, the menu of a video link.

#include "Classes/Import/Browser/BrowserAddressBarView.h"
#include "Classes/Import/Browser/BrowserHeaderView.h"
#include "Classes/Import/Browser/BrowserHistoryViewController.h"
#include "Classes/Import/Browser/BrowserSearchFieldView.h"
#include "Classes/Import/Browser/BrowserSuggestionsViewController.h"
#include "Classes/Import/Browser/QNBrowserViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/WebView.h"
#include "Platform/UIKit/Window.h"

#include "Classes/support/VaultFixture.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/ScreenChecks.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kPage = R"(<html><head><title>Harbour walks</title>
<style>
body { margin: 0; font-family: Helvetica; background: #F3F5F7; color: #1D2329; }
.top { background: #1B8773; color: white; padding: 24px 16px; }
.top h1 { margin: 0; font-size: 28px; }
.top p { margin: 6px 0 0 0; font-size: 15px; }
.card { background: white; margin: 12px; padding: 12px; border: 1px solid #D3D9DF; }
.card h2 { font-size: 18px; margin: 0 0 8px 0; }
.card p { font-size: 14px; margin: 8px 0 0 0; color: #6B7580; }
a { color: #1B8773; }
</style></head><body>
<div class="top"><h1>Harbour walks</h1><p>Six short walks along the water, with photos and a film.</p></div>
<div class="card"><h2>The lighthouse path</h2><img src="/sea.png" style="width:280px;height:140px">
<p>An hour from the old quay to the point. <a href="/lighthouse.html">Read more</a></p></div>
<div class="card"><h2>Evening ferry</h2><video title="Evening ferry" style="width:280px;height:150px"><source src="/ferry.mp4"></video>
<p>Two minutes of the crossing at dusk. <a href="/ferry.mp4">Download the film</a></p></div>
</body></html>)";

class BrowserScreenshots : public testsupport::VaultFixture {
protected:
    BrowserScreenshots() {
        testsupport::resetInterface();
        HXThemeManager::resetForTesting();
        sea = readFile(makePicture("sea.png", 280, 140, "-colorspace Gray +level-colors '#1B8773,#9FD3E6'"));
        http.server().Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPage, "text/html");
        });
        http.server().Get("/sea.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(sea, "image/png");
        });
        http.server().Get("/complete/search", [](const httplib::Request& req, httplib::Response& res) {
            const std::string q = req.get_param_value("q");
            std::string body = "<toplevel>";
            for (const char* s : {" walks", " ferry times", " lighthouse", " photos"})
                body += "<suggestion data=\"" + q + s + "\"/>";
            res.set_content(body + "</toplevel>", "text/xml");
        });
        http.start();
        fnd::environment::set("TAMBLOR_INFO_BrowserSearchHost", ("127.0.0.1:" + std::to_string(http.port())));
        fnd::Bundle::resetForTesting();
    }
    ~BrowserScreenshots() override {
        window.reset();
        browser.reset();
        http.stop();
        fnd::environment::unset("TAMBLOR_INFO_BrowserSearchHost");
        fnd::Bundle::resetForTesting();
        HXThemeManager::resetForTesting();
        QNSettings::resetForTesting();
        QNAccount::resetFileSystemCacheForTesting();
        testsupport::resetInterface();
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void open(bool iPad) {
        fnd::Device::configure(
            fnd::DeviceConfiguration::forIdiom(iPad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone));
        ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(iPad ? "aluminium" : "default-iphone", "ui"));
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        browser = std::make_shared<QNBrowserViewController>();
        browser->setFolder(Folder::folderWithPath("Walks", library, cache));
        auto navigation = std::make_shared<ui::NavigationController>();
        navigation->pushViewController(browser, false);
        window->setRootViewController(navigation);
        for (const char* visited : {"http://example.org/walks", "http://www.example.net/ferries",
                                    "http://example.com/harbour-photos"}) {
            BrowserPageItem page(fnd::URL::parse(visited));
            page.setTitle(std::string("Visited ") + visited);
            browser->browserDB()->addOrUpdateBrowserPageItem(page);
        }
        for (const char* term : {"harbour walks", "harbour ferry"}) {
            BrowserSearchTerm t(term, fnd::Date::now());
            browser->browserDB()->addOrUpdateSearchItem(t);
        }
        settle();
        browser->headerView()->addressBar()->setEditing(false);
        settle();
        bool done = false;
        fnd::NotificationCenter::defaultCenter().addObserver(this, kBrowserFinishedLoadNotification, browser.get(),
                                                             [&](const fnd::Notification&) { done = true; });
        browser->loadURL(fnd::URL::parse(http.url("/index.html")), true);
        testsupport::turnMainLoopUntil([&] { return done; });
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        settle();
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            fnd::RunLoop::main().runPending();
            clock.advance(0.5);
        }
    }
    // The screen as shown once settled, written as a PNG too.
    gfx::Image::Ptr shoot(bool iPad, const std::string& name) {
        settle();
        backend::Headless headless;
        auto shot = headless.screenshot();
        const auto path = testsupport::screenshotFolder("browser-screens") /
                          ((iPad ? "ipad-" : "iphone-") + name + ".png");
        EXPECT_TRUE(headless.writePNG(path.string())) << path;
        return shot;
    }
    // The view shows in the picture, with at least `colours` colours in its area.
    static void expectShown(const gfx::Image::Ptr& shot, const ui::View& view, int colours, const std::string& what) {
        EXPECT_TRUE(testsupport::showsOnScreen(view)) << what;
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(view)), colours) << what;
    }
    // The menu of the moment with its choices, drawn.
    void expectMenu(const gfx::Image::Ptr& shot, const std::string& what) {
        auto sheet = browser->currentActionSheet();
        ASSERT_TRUE(sheet) << what;
        EXPECT_FALSE(sheet->items().empty()) << what;
        ASSERT_TRUE(sheet->contentView()) << what;
        expectShown(shot, *sheet->contentView(), 4, what);
    }
    void closeMenu() {
        if (auto sheet = browser->currentActionSheet()) {
            sheet->dismissAnimated(false);
            browser->hxActionSheetDidDismissWithButtonIndex(*sheet, -1);
        }
        settle();
    }
    void run(bool iPad) {
        open(iPad);
        auto shot = shoot(iPad, "page");
        // The page's green banner across the top of the web view, its picture and text below.
        auto web = browser->webView();
        ASSERT_TRUE(web);
        expectShown(shot, *web, 12, "the page");
        const auto green = [](gfx::Pixel p) { return testsupport::closeTo(p, gfx::Pixel{0x1B, 0x87, 0x73, 0xFF}, 12); };
        EXPECT_GE(testsupport::countPixels(*shot, testsupport::areaOnScreen(*web), green), 2000)
            << "the banner's green across the page";

        auto bar = browser->headerView()->addressBar();
        bar->setEditing(true);
        settle();
        bar->addressTextField()->setText("exa");
        bar->addressChanged("exa");
        shot = shoot(iPad, "completions");
        expectShown(shot, *bar->historyViewController()->view(), 4, "the visited pages that match");
        bar->setEditing(false);
        bar->hidePopover();
        settle();

        auto search = browser->headerView()->searchField();
        search->searchTextField()->becomeFirstResponder();
        search->searchTextField()->setText("harbour");
        search->searchChanged("harbour");
        testsupport::turnMainLoopUntil(
            [&] { return !search->historyViewController()->suggestionData().empty(); });
        shot = shoot(iPad, "suggestions");
        expectShown(shot, *search->historyViewController()->view(), 4, "the suggestions");
        search->setEditing(false);
        search->hidePopover();
        settle();

        browser->showContextMenuForTags({{"link", http.url("/lighthouse.html")}, {"img", http.url("/sea.png")}},
                                        gfx::Point(150, 200));
        expectMenu(shoot(iPad, "context-menu"), "the link's and picture's menu");
        closeMenu();

        browser->showShareMenuFrom(iPad ? std::static_pointer_cast<ui::View>(browser->headerView()->actionButton())
                                        : browser->browserView());
        shoot(iPad, "share-menu");
        if (auto sheet = browser->currentActionSheet()) sheet->dismissAnimated(false);
        for (const auto& sub : window->subviews())
            if (auto sheet = std::dynamic_pointer_cast<HXActionSheet>(sub)) sheet->dismissAnimated(false);
        settle();

        if (!iPad) {
            browser->webViewShouldStartLoadWithRequest(*browser->webView(),
                                                       fnd::URLRequest(fnd::URL::parse(http.url("/ferry.mp4"))),
                                                       ui::WebViewNavigationType::LinkClicked);
            expectMenu(shoot(iPad, "download-watch"), "the video link's menu");
            closeMenu();
        }
    }

    testsupport::HTTPTestServer http;
    std::string sea;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QNBrowserViewController> browser;
    testsupport::ManualClock clock;
};

TEST_F(BrowserScreenshots, iPhone) {
    run(false);
}

TEST_F(BrowserScreenshots, iPad) {
    run(true);
}

} // namespace
