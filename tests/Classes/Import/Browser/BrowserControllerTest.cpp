#include "Classes/Import/Browser/BrowserViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Window.h"

#include "support/Command.h"
#include "support/Finger.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Type = ui::WebViewNavigationType;

class BrowserControllerTest : public testsupport::InterfaceTest {
protected:
    BrowserControllerTest() {
        ApplicationCategories::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        http.server().Get("/titled.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Cats</title></head><body><p>Cats</p></body></html>", "text/html");
        });
        http.server().Get("/untitled.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><p>No title</p></body></html>", "text/html");
        });
        http.start();
        fnd::environment::set("TAMBLOR_INFO_BrowserSearchHost", "search.test");
        fnd::Bundle::resetForTesting();
        window = makeWindow();
        browser = std::make_shared<BrowserViewController>();
        window->setRootViewController(browser);
        web = browser->webView();
        fnd::NotificationCenter::defaultCenter().addObserver(this, kBrowserFinishedLoadNotification, browser.get(),
                                                             [this](const fnd::Notification&) { ++finished; });
    }
    ~BrowserControllerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        dismissAlert();
        window.reset();
        browser.reset();
        http.stop();
        fnd::environment::unset("TAMBLOR_INFO_BrowserSearchHost");
        fnd::Bundle::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        ApplicationCategories::resetForTesting();
    }
    void dismissAlert(int index = 0) {
        if (auto alert = MessageAlert::lastAlert(); alert && alert->isVisible())
        {
            // As a press of that button: the delegate hears the click, then the alert goes.
            if (auto d = alert->delegate()) d->alertViewClickedButtonAtIndex(*alert, index);
            alert->dismissWithClickedButtonIndex(index, false);
        }
        clock.advance(0.5);
    }
    static std::string alertText() {
        auto alert = MessageAlert::lastAlert();
        return alert && alert->isVisible() ? alert->title() + "|" + alert->message() : "";
    }
    bool ask(const std::string& url, Type type) {
        return browser->webViewShouldStartLoadWithRequest(*web, fnd::URLRequest(fnd::URL::parse(url)), type);
    }
    std::vector<std::string> backList() const {
        std::vector<std::string> list;
        for (const auto& item : browser->state()->history()) list.push_back(item->absoluteString());
        return list;
    }
    bool loadAndWait(const std::string& address) {
        const int before = finished;
        browser->loadAddress(address, true);
        return testsupport::turnMainLoopUntil([&] { return finished > before; });
    }
    std::string sql(const std::string& statement) {
        auto result = testsupport::runCommand("sqlite3 " + testsupport::shellQuote(browser->browserDB()->databasePath()) +
                                              " " + testsupport::shellQuote(statement));
        return result.output;
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::HTTPTestServer http;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<BrowserViewController> browser;
    std::shared_ptr<ui::WebView> web;
    int finished = 0;
};

TEST(BrowserTypedText, TextBecomesAnAddressOrNothing) {
    struct Case {
        const char* typed;
        const char* address; // null: no address
    } cases[] = {
        {"example", "http://www.example.com"},
        {"example.org/path", "http://example.org/path"},
        {"http://example.org", "http://example.org"},
        {"https://example.org/x?y=1", "https://example.org/x?y=1"},
        {"Example.ORG", "http://Example.ORG"},
        {"HTTP://example.org", "http://HTTP://example.org"},
        {"two words", nullptr},
        {"a b.org", nullptr},
        {"a|b,c.org", nullptr},
    };
    for (const auto& c : cases) {
        auto url = BrowserBaseViewController::addressForTypedText(c.typed);
        if (c.address) {
            ASSERT_TRUE(url) << c.typed;
            EXPECT_EQ(url->absoluteString(), c.address) << c.typed;
        } else {
            EXPECT_FALSE(url) << c.typed << " gave " << (url ? url->absoluteString() : "");
        }
    }
}

TEST_F(BrowserControllerTest, SearchesEscapeTheirTextAndRecordItAsTyped) {
    EXPECT_EQ(BrowserBaseViewController::searchURL("cats & dogs #1")->absoluteString(),
              "https://search.test/search?q=cats%20%26%20dogs%20%231");
    browser->headerViewPerformedSearch(*browser->headerView(), "cats & dogs #1");
    EXPECT_EQ(browser->page()->absoluteString(), "https://search.test/search?q=cats%20%26%20dogs%20%231");
    EXPECT_EQ(backList().back(), browser->page()->absoluteString());
    EXPECT_EQ(sql("select searchTerm from search_history"), "cats & dogs #1\n");
}

TEST_F(BrowserControllerTest, TextThatIsNoAddressShowsInvalidURLAndLeavesTheBackListAlone) {
    browser->loadAddress("two words", true);
    EXPECT_EQ(alertText(), "Error|Invalid URL");
    EXPECT_TRUE(backList().empty());
}

TEST_F(BrowserControllerTest, ProgressOnlyGrowsDuringALoadAndOneFinishesIt) {
    browser->webViewDidStartLoad(*web);
    struct Step {
        float value;
        float shown;
    } steps[] = {{0.7f, 0.7f}, {0.5f, 0.7f}, {0.9f, 0.9f}, {1.0f, 1.0f}};
    for (const auto& step : steps) {
        browser->setPercentComplete(step.value);
        EXPECT_FLOAT_EQ(browser->percentComplete(), step.shown) << step.value;
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(browser->isLoading());
    EXPECT_FLOAT_EQ(browser->headerView()->addressBar()->percentDone(), 0);
    browser->setPercentComplete(1.0f);
    EXPECT_EQ(finished, 1);
    browser->setPercentComplete(0.5f); // no load under way
    EXPECT_FLOAT_EQ(browser->percentComplete(), 1.0f);
    browser->stopLoading();
    EXPECT_FLOAT_EQ(browser->percentComplete(), 0.0f);
}

TEST_F(BrowserControllerTest, APageEntersTheHistoryOnlyOnceItsTitleIsFound) {
    ASSERT_TRUE(loadAndWait(http.url("/untitled.html")));
    EXPECT_EQ(sql("select count(*) from browser_history"), "0\n");
    ASSERT_TRUE(loadAndWait(http.url("/titled.html")));
    EXPECT_EQ(sql("select title, hits, url from browser_history"), "Cats|1|" + http.url("/titled.html") + "\n");
    EXPECT_EQ(browser->currentTitle(), "Cats");
    // The same title again is not news: the page is not recorded a second time.
    ASSERT_TRUE(loadAndWait(http.url("/titled.html")));
    EXPECT_EQ(sql("select hits from browser_history"), "1\n");
    EXPECT_EQ(backList(), (std::vector<std::string>{http.url("/untitled.html"), http.url("/titled.html"),
                                                    http.url("/titled.html")}));
}

TEST_F(BrowserControllerTest, ThePolicyRulesApplyInOrder) {
    browser->loadURL(fnd::URL::parse(http.url("/titled.html")), true);
    // The controller's own load passes once.
    EXPECT_TRUE(ask(http.url("/titled.html"), Type::Other));
    EXPECT_FALSE(ask("about:blank", Type::Other));
    EXPECT_TRUE(ask(http.url("/frame.html"), Type::Other));
    EXPECT_TRUE(ask(http.url("/a.html"), Type::BackForward));
    EXPECT_TRUE(ask(http.url("/a.html"), Type::Reload));

    // A fragment link is the web view's own; nothing is recorded.
    const auto before = backList();
    EXPECT_TRUE(ask(http.url("/titled.html#part"), Type::LinkClicked));
    EXPECT_EQ(backList(), before);

    // A web link is loaded by the controller instead, and enters the back list.
    EXPECT_FALSE(ask(http.url("/next.html"), Type::LinkClicked));
    EXPECT_EQ(backList().back(), http.url("/next.html"));

    // A form submission is recorded and loaded by the web view.
    EXPECT_TRUE(ask(http.url("/form?q=1"), Type::FormSubmitted));
    EXPECT_EQ(backList().back(), http.url("/form?q=1"));
    EXPECT_TRUE(ask(http.url("/titled.html"), Type::Other)); // the explicit-load mark of that bookkeeping

    // Schemes the system cannot open are refused silently; mail asks first.
    EXPECT_FALSE(ask("javascript:alert(1)", Type::LinkClicked));
    EXPECT_FALSE(ask("file:///etc/passwd", Type::LinkClicked));
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(ask("mailto:someone@example.org", Type::LinkClicked));
    EXPECT_EQ(alertText(), "mailto:someone@example.org|This address opens outside the vault. Open it?");
    dismissAlert(1);
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), std::vector<std::string>{"mailto:someone@example.org"});
}

TEST_F(BrowserControllerTest, APopupAsksAndOKLoadsItsAddressWithoutTheMarker) {
    EXPECT_FALSE(ask(http.url("/popup.html#openfvpu"), Type::LinkClicked));
    EXPECT_EQ(alertText(), "Open Popup ?|Popup");
    dismissAlert(1);
    EXPECT_EQ(browser->page()->absoluteString(), http.url("/popup.html"));
    EXPECT_EQ(backList(), std::vector<std::string>{http.url("/popup.html")});
}

TEST_F(BrowserControllerTest, ALongPressRefusesTheOneRequestAskedDuringIt) {
    ASSERT_TRUE(loadAndWait(http.url("/titled.html")));
    testsupport::Finger finger(window);
    finger.down(web->convertPointToView(gfx::Point(20, 20), nullptr));
    clock.advance(0.6);
    EXPECT_TRUE(browser->inCustomCalloutGestureHandler());
    EXPECT_FALSE(ask(http.url("/one.html"), Type::Other));
    EXPECT_TRUE(ask(http.url("/two.html"), Type::Other));
    finger.up();
    EXPECT_FALSE(browser->inCustomCalloutGestureHandler());
}

TEST_F(BrowserControllerTest, AFullScreenMovieHoldsTheIdleTimerOnce) {
    auto& timer = DeviceIdleTimer::sharedInstance();
    timer.setIdleTimerDisabled(true); // another holder
    auto& center = fnd::NotificationCenter::defaultCenter();
    fnd::Dictionary info{{ui::kWebViewMoviePathKey, fnd::Value(http.url("/movie.mp4"))}};
    center.post(ui::kWebViewMovieDidEnterFullscreenNotification, nullptr, info);
    center.post(ui::kWebViewMovieDidEnterFullscreenNotification, nullptr, info);
    EXPECT_EQ(timer.idleTimerDisabledCounter(), 2u);
    EXPECT_EQ(browser->currentMoviePath(), http.url("/movie.mp4"));
    EXPECT_TRUE(browser->movieGestureRecognizer());
    center.post(ui::kWebViewMovieWillExitFullscreenNotification);
    center.post(ui::ApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(timer.idleTimerDisabledCounter(), 1u);
    EXPECT_FALSE(browser->movieGestureRecognizer());
}

} // namespace
