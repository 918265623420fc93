#include "Platform/UIKit/WebView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/HTMLPage.h"
#include "Platform/UIKit/ScrollView.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::WebView;
using ui::WebViewNavigationType;

namespace {

struct WebRecorder : ui::WebViewDelegate {
    std::vector<std::string> calls; // "should <type> <url>", "start", "finish", "fail <code>"
    bool allowLinks = true;
    bool webViewShouldStartLoadWithRequest(WebView&, const fnd::URLRequest& request,
                                           WebViewNavigationType type) override {
        const std::string url = request.url() ? request.url()->absoluteString() : "";
        calls.push_back("should " + std::to_string(int(type)) + " " + url);
        return type != WebViewNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void webViewDidFailLoadWithError(WebView&, const fnd::URLError& error) override {
        calls.push_back("fail " + std::to_string(error.code));
    }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        fnd::RunLoop::resetForTesting();
        server_.server().Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"(<html><head><title>Welcome</title><link rel="stylesheet" href="style.css"></head>
                <body><a href="next.html" style="display:block;height:40px">Next</a>
                <a href="#done" style="display:block;height:40px">Done</a><div class="wide"></div></body></html>)",
                            "text/html");
        });
        server_.server().Get("/style.css", [this](const httplib::Request&, httplib::Response& res) {
            ++styleSheetLoads_;
            res.set_content("body { margin: 0 } .wide { width: 640px; height: 100px; background: red }", "text/css");
        });
        server_.server().Get("/next.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>Next page</title><p>Second</p>", "text/html");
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
    bool runUntilCall(const std::string& call) {
        return testsupport::turnMainLoopUntil(
            [&] { return !recorder_->calls.empty() && recorder_->calls.back() == call; });
    }

    testsupport::HTTPTestServer server_;
    std::shared_ptr<WebRecorder> recorder_ = std::make_shared<WebRecorder>();
    std::shared_ptr<WebView> web_;
    int styleSheetLoads_ = 0;
};

TEST_F(WebViewTest, APageLoadsWithItsStyleSheetAndTheDelegateHearsEachStepInOrder) {
    const std::string index = server_.url("/index.html");
    web_->loadRequest(fnd::URLRequest(fnd::URL::parse(index)));
    EXPECT_TRUE(web_->isLoading());
    ASSERT_TRUE(runUntilCall("finish"));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"should 5 " + index, "start", "finish"}));
    EXPECT_FALSE(web_->isLoading());
    EXPECT_EQ(styleSheetLoads_, 1);
    EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "Welcome");
    EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("window.innerWidth"), "320");
    // The sheet's wide box makes the page wider than the view; fitting scales it down.
    EXPECT_EQ(web_->scrollView()->contentSize().width, 640);
    web_->setScalesPageToFit(true);
    EXPECT_EQ(web_->scrollView()->contentSize().width, 320);
}

TEST_F(WebViewTest, TappedLinksAskTheDelegateAndFragmentsOfThePageLoadNothing) {
    const std::string index = server_.url("/index.html");
    web_->loadRequest(fnd::URLRequest(fnd::URL::parse(index)));
    ASSERT_TRUE(runUntilCall("finish"));
    recorder_->calls.clear();

    recorder_->allowLinks = false;
    EXPECT_TRUE(web_->tapAtPoint(gfx::Point(10, 20)));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"should 0 " + server_.url("/next.html")}));
    EXPECT_EQ(web_->request()->url()->absoluteString(), index);

    recorder_->allowLinks = true;
    recorder_->calls.clear();
    EXPECT_TRUE(web_->tapAtPoint(gfx::Point(10, 60)));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"should 0 " + index + "#done"}));
    EXPECT_FALSE(web_->isLoading());

    EXPECT_FALSE(web_->tapAtPoint(gfx::Point(10, 400))); // no link there
    recorder_->calls.clear();
    EXPECT_TRUE(web_->tapAtPoint(gfx::Point(10, 20)));
    ASSERT_TRUE(runUntilCall("finish"));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"should 0 " + server_.url("/next.html"), "start", "finish"}));
    EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "Next page");
}

TEST_F(WebViewTest, UnreachablePagesFailAndRefusedLoadsNeverStart) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort()) + "/";
    web_->loadRequest(fnd::URLRequest(fnd::URL::parse(nowhere)));
    testsupport::turnMainLoopUntil([&] { return recorder_->calls.size() == 3; });
    EXPECT_EQ(recorder_->calls[1], "start");
    EXPECT_EQ(recorder_->calls[2], "fail " + std::to_string(fnd::URLError::CannotConnectToHost));
    EXPECT_FALSE(web_->isLoading());

    struct Refuser : ui::WebViewDelegate {
        int starts = 0;
        bool webViewShouldStartLoadWithRequest(WebView&, const fnd::URLRequest&, WebViewNavigationType) override {
            return false;
        }
        void webViewDidStartLoad(WebView&) override { ++starts; }
    };
    auto refuser = std::make_shared<Refuser>();
    web_->setDelegate(refuser);
    web_->loadHTMLString("<p>never</p>", std::nullopt);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(refuser->starts, 0);
    EXPECT_EQ(web_->page(), nullptr);
}

TEST_F(WebViewTest, HTMLStringsShowOnTheNextPassOfTheRunLoopAndPlainTextIsEscaped) {
    web_->loadHTMLString("<title>Local</title><p>Hello</p>", fnd::URL::parse(server_.url("/")));
    EXPECT_EQ(recorder_->calls.back(), "start");
    EXPECT_EQ(web_->page(), nullptr);
    ASSERT_TRUE(runUntilCall("finish"));
    EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString(" document.title "), "Local");
    EXPECT_EQ(recorder_->calls.front(), "should 5 " + server_.url("/"));

    const std::string text = "<title>not a title</title>";
    web_->loadData(fnd::Data(text.begin(), text.end()), "text/plain", "utf-8", std::nullopt);
    ASSERT_TRUE(runUntilCall("finish"));
    EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "");
    EXPECT_GT(web_->scrollView()->contentSize().height, 0);
}

} // namespace
