#include "Platform/UIKit/WebView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ScrollView.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::WebView;
using ui::WebViewNavigationType;

namespace {

struct WebViewScriptRecorder : ui::WebViewDelegate {
    std::vector<std::string> asked; // "<type> <url>"
    std::vector<std::string> ends;  // "finish", "fail <code>"
    bool webViewShouldStartLoadWithRequest(WebView&, const fnd::URLRequest& request,
                                           WebViewNavigationType type) override {
        asked.push_back(std::to_string(int(type)) + " " + (request.url() ? request.url()->absoluteString() : ""));
        return true;
    }
    void webViewDidFinishLoad(WebView&) override { ends.push_back("finish"); }
    void webViewDidFailLoadWithError(WebView&, const fnd::URLError& error) override {
        ends.push_back("fail " + std::to_string(error.code));
    }
};

// A page with a link around a picture, a bare picture, a popup link and two videos, laid out at
// known places (no margins, fixed sizes).
constexpr const char* kPage = R"(<html><head><title>Clips</title></head>
<body style="margin:0">
<a href="/clip.html" style="display:block;width:100px;height:50px"><img src="/a.png" style="display:block;width:100px;height:50px"></a>
<img src="/b.png" style="display:block;width:100px;height:50px">
<a href="/popup.html" target="_blank" style="display:block;width:100px;height:50px">Popup</a>
<video title="Holiday" style="display:block;width:100px;height:50px"><source src="/movie.mp4"></video>
<video src="/second.mp4" style="display:block;width:100px;height:50px"></video>
<div style="height:2000px"></div>
</body></html>)";

class WebViewScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        fnd::RunLoop::resetForTesting();
        server_.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPage, "text/html");
        });
        for (const char* picture : {"/a.png", "/b.png"})
            server_.server().Get(picture, [](const httplib::Request&, httplib::Response& res) {
                res.status = 404;
            });
        server_.start();
        web_ = std::make_shared<WebView>(gfx::Rect(0, 0, 320, 480));
        web_->setDelegate(recorder_);
    }
    void TearDown() override {
        web_.reset();
        server_.stop();
        fnd::RunLoop::resetForTesting();
    }
    void load(const std::string& url) {
        recorder_->ends.clear();
        web_->loadRequest(fnd::URLRequest(fnd::URL::parse(url)));
        testsupport::turnMainLoopUntil([&] { return !recorder_->ends.empty(); });
    }
    std::string js(const std::string& script) { return web_->stringByEvaluatingJavaScriptFromString(script); }

    testsupport::HTTPTestServer server_;
    std::shared_ptr<WebViewScriptRecorder> recorder_ = std::make_shared<WebViewScriptRecorder>();
    std::shared_ptr<WebView> web_;
};

TEST_F(WebViewScriptTest, TheBrowsersCallsAreAnsweredFromTheParsedPage) {
    load(server_.url("/page.html"));
    ASSERT_EQ(recorder_->ends, std::vector<std::string>{"finish"});
    const std::string base = server_.url("");
    struct Case {
        const char* script;
        std::string answer;
    } cases[] = {
        {"document.title", "Clips"},
        {"window.innerWidth", "320"},
        {"window.innerHeight", "480"},
        {"window.pageXOffset", "0"},
        {"document.getElementsByTagName('video')[0].src", base + "/movie.mp4"},
        {"MyAppGetVideoTitle()", "Holiday"},
        {"MyAppGetHTMLElementsAtPoint(10,10);", "img|" + base + "/a.png,link|" + base + "/clip.html"},
        {"MyAppGetHTMLElementsAtPoint(10,60)", "img|" + base + "/b.png"},
        {"MyAppGetHTMLElementsAtPoint(10,160)", "video|" + base + "/movie.mp4"},
        {"MyAppGetHTMLElementsAtPoint(10,210)", "video|" + base + "/second.mp4"},
        {"MyAppGetHTMLElementsAtPoint(200,10)", ""},
        {"MyAppGetHTMLElementsAtPoint(a,b)", ""},
        {"document.body.style.webkitTouchCallout='none';", ""},
        {"alert('x')", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(js(c.script), c.answer) << c.script;

    web_->scrollView()->setContentOffset(gfx::Point(0, 120));
    EXPECT_EQ(js("window.pageYOffset"), "120");
}

TEST_F(WebViewScriptTest, FixedPopupsAskForTheirAddressWithTheMarker) {
    load(server_.url("/page.html"));
    recorder_->asked.clear();
    web_->tapAtPoint(gfx::Point(10, 110));
    EXPECT_EQ(recorder_->asked, std::vector<std::string>{"0 " + server_.url("/popup.html")});

    recorder_->asked.clear();
    EXPECT_EQ(js("fixPopups();"), "");
    EXPECT_TRUE(web_->popupsFixed());
    web_->tapAtPoint(gfx::Point(10, 110));
    EXPECT_EQ(recorder_->asked, std::vector<std::string>{"0 " + server_.url("/popup.html#openfvpu")});
}

TEST_F(WebViewScriptTest, ATappedVideoGoesToTheInstalledPlayer) {
    load(server_.url("/page.html"));
    std::vector<std::string> played;
    WebView::setVideoPlayer([&](WebView&, const std::string& address) { played.push_back(address); });
    recorder_->asked.clear();
    EXPECT_TRUE(web_->tapAtPoint(gfx::Point(10, 160)));
    WebView::setVideoPlayer(nullptr);
    EXPECT_EQ(played, std::vector<std::string>{server_.url("/movie.mp4")});
    EXPECT_TRUE(recorder_->asked.empty());
}

TEST_F(WebViewScriptTest, OnlyWebAddressesLoad) {
    for (const char* address : {"file:///etc/passwd", "data:text/html,<b>x</b>", "javascript:alert(1)", "ftp://127.0.0.1/"}) {
        load(address);
        EXPECT_EQ(recorder_->ends, std::vector<std::string>{"fail -1002"}) << address;
        EXPECT_EQ(web_->page(), nullptr) << address;
    }
    load("about:blank");
    EXPECT_EQ(recorder_->ends, std::vector<std::string>{"finish"});
}

TEST_F(WebViewScriptTest, TheProgressEstimateOnlyGrowsAndEndsAtOne) {
    std::vector<double> progress;
    fnd::NotificationCenter::defaultCenter().addObserver(this, ui::kWebProgressEstimateChangedNotification, web_.get(),
                                                         [&](const fnd::Notification&) {
                                                             progress.push_back(web_->estimatedProgress());
                                                         });
    load(server_.url("/page.html"));
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_DOUBLE_EQ(progress.front(), 0.1);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end());
}

} // namespace
