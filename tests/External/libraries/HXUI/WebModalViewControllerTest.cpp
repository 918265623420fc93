// The modal web pages against a server the test starts: marker links tapped on the rendered page
// close it ("#done"), open the system browser as well ("#external"), or only load ("#internal"
// with "#external"); navigations that are not link taps always load; a refused connection shows
// the error and leaves the page closable; a page given as HTML is shown; and the help page's
// "sendconnectionlogs" link uploads the connection log to the messaging service.

#include "External/libraries/HXUI/WebModalViewController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/TBWebModalViewController.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Window.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <mutex>

namespace {

const char* kHelpPage = R"(<html><head><title>Help</title>
<style>body { margin: 56px 0 0 0; font-family: sans-serif; } a { display: block; height: 40px; margin: 6px 10px; }</style>
</head><body>
<a href="/closed#done">Close</a>
<a href="/outside#external">Outside</a>
<a href="/inside#internal#external">Inside</a>
<a href="/plain">Plain</a>
<a href="/sendconnectionlogs?email=me%40example.org&amp;description=It+drops+out">Send logs</a>
<a href="/sendconnectionlogs?email=me%40example.org">Send without description</a>
</body></html>)";

class Pages {
public:
    Pages() {
        server_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard guard(mutex_);
                hits_.push_back(request.path);
            }
            response.set_content(request.path == "/help" ? kHelpPage : "<html><body>Page</body></html>",
                                 "text/html");
        });
        server_.start();
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    int hits(const std::string& path) const {
        std::lock_guard guard(mutex_);
        return int(std::count(hits_.begin(), hits_.end(), path));
    }

private:
    testsupport::HTTPTestServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> hits_;
};

class DoneCounter : public WebModalViewControllerDelegate {
public:
    void webModalDone(WebModalViewController& controller) override {
        ++count;
        controller.dismissViewControllerAnimated(false);
    }
    int count = 0;
};

class WebModalTest : public testsupport::InterfaceTest {
protected:
    ~WebModalTest() override { fnd::RunLoop::resetForTesting(); }

    // Presents the page full screen over a plain root screen and waits for its first load.
    template <class Controller> void present(const std::shared_ptr<Controller>& page, bool waitForLoad = true) {
        window = makeWindow();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        page->setIncludeNavBar(true);
        page->setDelegate(done);
        root->presentViewController(page, false);
        if (waitForLoad) waitForPage(*page);
    }
    void waitForPage(WebModalViewController& page) {
        ASSERT_TRUE(page.webView());
        testsupport::turnMainLoopUntil(
            [&] { return page.webView()->page() && !page.webView()->isLoading(); });
        window->layoutIfNeeded();
    }
    // Taps the rendered link whose address contains `marker`, as a finger on the screen does.
    bool tapLink(WebModalViewController& page, const std::string& marker, const std::string& without = {}) {
        auto web = page.webView();
        const auto b = web->bounds();
        for (double y = 60; y < b.height(); y += 4) {
            for (double x = 12; x < b.width(); x += 40) {
                auto link = web->linkAtPoint({x, y});
                if (!link || link->find(marker) == std::string::npos) continue;
                if (!without.empty() && link->find(without) != std::string::npos) continue;
                headless.tap(web->convertPointToView({x, y}, nullptr));
                return true;
            }
        }
        return false;
    }
    bool waitForHit(const std::string& path, int count = 1) {
        return testsupport::turnMainLoopUntil([&] { return pages.hits(path) >= count; });
    }

    Pages pages;
    std::shared_ptr<DoneCounter> done = std::make_shared<DoneCounter>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    backend::Headless headless;
};

TEST_F(WebModalTest, DoneLinkClosesOnceAndLoadsNothing) {
    for (bool helpPage : {false, true}) {
        SCOPED_TRACE(helpPage ? "help page" : "web modal");
        done->count = 0;
        WebModalViewController::Ptr page = helpPage ? TBWebModalViewController::initWithURLString(pages.url("/help"))
                                                    : WebModalViewController::initWithURLString(pages.url("/help"));
        present(page);
        EXPECT_FALSE(page->activityIndicator()->isAnimating()) << "the spinner stops with the load";
        ASSERT_TRUE(tapLink(*page, "#done"));
        fnd::RunLoop::main().runPending();
        EXPECT_EQ(done->count, 1);
        EXPECT_EQ(page->view()->superview(), nullptr);
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_EQ(pages.hits("/closed"), 0);
    }
}

TEST_F(WebModalTest, ExternalLinksOpenInTheSystemAndLoadUnlessInternal) {
    for (bool helpPage : {false, true}) {
        SCOPED_TRACE(helpPage ? "help page" : "web modal");
        const auto opened = ui::Application::sharedApplication().openedURLs().size();
        WebModalViewController::Ptr page = helpPage ? TBWebModalViewController::initWithURLString(pages.url("/help"))
                                                    : WebModalViewController::initWithURLString(pages.url("/help"));
        present(page);
        const int outside = pages.hits("/outside"), inside = pages.hits("/inside");
        ASSERT_TRUE(tapLink(*page, "#external"));
        ASSERT_TRUE(waitForHit("/outside", outside + 1))
            << "the link loads in the page as well; opened " << ui::Application::sharedApplication().openedURLs().size()
            << " plain " << pages.hits("/plain") << " inside " << pages.hits("/inside");
        ASSERT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened + 1);
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), pages.url("/outside#external"));
        waitForPage(*page);

        page->webView()->loadRequest(fnd::URLRequest(fnd::URL::parse(pages.url("/help"))));
        waitForPage(*page);
        ASSERT_TRUE(tapLink(*page, "#internal"));
        ASSERT_TRUE(waitForHit("/inside", inside + 1));
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened + 1) << "internal wins";
        EXPECT_EQ(done->count, 0);
        root->dismissViewControllerAnimated(false);
    }
}

TEST_F(WebModalTest, NavigationsThatAreNotLinkTapsAlwaysLoad) {
    // The first load's address carries a marker; it is not a tapped link, so it loads and the
    // page stays.
    auto page = TBWebModalViewController::initWithURLString(pages.url("/help#done"));
    present(page);
    EXPECT_EQ(pages.hits("/help"), 1);
    EXPECT_EQ(done->count, 0);
    EXPECT_TRUE(page->view()->superview());
    EXPECT_TRUE(page->webView()->page());
}

TEST_F(WebModalTest, RefusedConnectionShowsTheErrorAndStaysClosable) {
    const std::string address = "http://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort()) + "/";
    auto page = WebModalViewController::initWithURLString(address);
    page->setTitle("Help");
    present(page, false);
    testsupport::turnMainLoopUntil([&] { return MessageAlert::lastAlert() != nullptr; });
    auto alert = MessageAlert::lastAlert();
    EXPECT_EQ(alert->message(), "Problem contacting server");
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_FALSE(page->activityIndicator()->isAnimating());
    EXPECT_TRUE(page->view()->superview()) << "the page stays open";

    ASSERT_TRUE(page->navBar());
    EXPECT_EQ(page->navBar()->frame(), ui::Rect(0, 0, window->bounds().width(), 50));
    EXPECT_EQ(page->navBar()->topItem()->title(), "Help");
    auto closeButton = page->navBar()->topItem()->leftBarButtonItem();
    ASSERT_TRUE(closeButton);
    EXPECT_TRUE(closeButton->sendAction());
    EXPECT_EQ(done->count, 1);
}

TEST_F(WebModalTest, PageGivenAsHTMLIsShownAndPortraitOnlyRefusesLandscape) {
    auto page = WebModalViewController::initWithHTML("<html><head><title>Terms</title></head><body>Terms</body></html>");
    present(page);
    EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "Terms");
    EXPECT_FALSE(page->allowsInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
    page->setPortraitOnly(false);
    EXPECT_TRUE(page->allowsInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}

// The messaging service, recording the log uploads it receives.
class LogService {
public:
    LogService() {
        server_.server().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(mutex_);
            paths_.push_back(request.path);
            for (const auto& [name, value] : request.params) params_[name] = value;
            response.set_content("", "text/xml");
        });
        server_.start();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    std::vector<std::string> paths() const {
        std::lock_guard guard(mutex_);
        return paths_;
    }
    std::string param(const std::string& name) const {
        std::lock_guard guard(mutex_);
        auto it = params_.find(name);
        return it == params_.end() ? "<absent>" : it->second;
    }

private:
    testsupport::HTTPTestServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::map<std::string, std::string> params_;
};

TEST_F(WebModalTest, SendConnectionLogsUploadsTheLogAndConfirmsOnlyWhenQueued) {
    testsupport::ScopedSandbox sandbox;
    LogService service;
    fnd::environment::set("TAMBLOR_INFO_RMServiceHost", service.host());
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    Relaymark& client = Relaymark::sharedInstance();
    client.launchedWithAppCode("0123456789abcdef0123456789abcdef");

    auto page = TBWebModalViewController::initWithURLString(pages.url("/help"));
    present(page);

    // Nothing logged yet, so nothing to send: the error, not the thanks.
    ASSERT_TRUE(tapLink(*page, "description="));
    fnd::RunLoop::main().runPending();
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "Your connection logs could not be sent. Please try again later.");
    MessageAlert::lastAlert()->dismissWithClickedButtonIndex(0, false);
    fnd::RunLoop::main().runPending();
    for (const auto& p : service.paths()) EXPECT_EQ(p.find("/app/feedback/"), std::string::npos);

    // Without a description: nothing is sent, nothing shown, nothing loaded.
    client.log("wifi dropped at 12:03", TBWebModalViewController::kConnectionLogCategory);
    ASSERT_TRUE(tapLink(*page, "sendconnectionlogs", "description="));
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(MessageAlert::lastAlert());
    EXPECT_TRUE(client.logForCategory(TBWebModalViewController::kConnectionLogCategory));

    ASSERT_TRUE(tapLink(*page, "description="));
    fnd::RunLoop::main().runPending();
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Thank you. Your connection logs have been sent to support.");
    testsupport::turnMainLoopUntil([&] {
        for (const auto& p : service.paths())
            if (p.find("/app/feedback/connection-debug/") != std::string::npos) return true;
        clock.advance(1);
        return false;
    });
    EXPECT_EQ(service.param("description"), "It drops out");
    EXPECT_EQ(service.param("email_address"), "me@example.org");
    EXPECT_NE(service.param("data").find("wifi dropped at 12:03"), std::string::npos);
    EXPECT_EQ(pages.hits("/sendconnectionlogs"), 0) << "the link itself loads nothing";

    Relaymark::resetForTesting();
    fnd::Reachability::resetForTesting();
    fnd::environment::unset("TAMBLOR_INFO_RMServiceHost");
}

} // namespace
