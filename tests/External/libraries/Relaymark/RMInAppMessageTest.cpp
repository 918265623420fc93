#include "External/libraries/Relaymark/RMHTMLMessageDisplay.h"
#include "External/libraries/Relaymark/RMResponseHandlerEvent.h"
#include "External/libraries/Relaymark/RMResponseParser.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ScrollView.h"

#include "support/Finger.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Names of the messaging notifications heard, with the message identifier or the address.
class Heard {
public:
    Heard() {
        auto& centre = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {kRelaymarkNotificationMessageAppeared, kRelaymarkNotificationMessageDisappeared})
            centre.addObserver(this, name, nullptr, [this](const fnd::Notification& note) {
                log.push_back(note.name + " " +
                              std::to_string(static_cast<const RMMessage*>(note.object)->identifier));
            });
        centre.addObserver(this, kRelaymarkNotificationLinkInternal, nullptr, [this](const fnd::Notification& note) {
            log.push_back(note.name + " " + *static_cast<const std::string*>(note.object));
        });
    }
    ~Heard() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> log;
};

RMResponse parse(const std::string& xml) {
    RMResponse response;
    RMResponseParser(response).parse(xml);
    return response;
}

class RMInAppMessageTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        fnd::environment::set("TAMBLOR_INFO_RMServiceHost", "127.0.0.1:8080");
        Relaymark::resetForTesting();
        window_ = makeWindow();
    }
    void TearDown() override {
        Relaymark::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_RMServiceHost");
    }
    void tapButton(ui::AlertView& alert, int index) {
        clock.advance(1); // the alert's entrance takes no touches
        auto button = alert.buttonAtIndex(index);
        ASSERT_TRUE(button);
        auto window = button->window();
        testsupport::Finger(window).tap(button->convertPointToView(gfx::Point(5, 5), window.get()));
        clock.advance(1);
    }

    testsupport::ScopedSandbox sandbox_;
    std::shared_ptr<ui::Window> window_;
    Heard heard_;
};

const char* kAlertReply =
    "<reply><status code=\"1\"/>"
    "<message id=\"3\" title=\"Welcome\"><content>Take the tour?</content>"
    "<action text=\"Open\" style=\"ok\"><link type=\"external\" url=\"http://127.0.0.1/tour\"/></action>"
    "<action text=\"Later\" style=\"cancel\"><link type=\"internal\" url=\"vault://settings\"/></action>"
    "</message>"
    "<message id=\"4\"><content>second</content></message>"
    "<display type=\"message\" id=\"3\"/><display type=\"message\" id=\"4\"/></reply>";

TEST_F(RMInAppMessageTest, AnAlertMessageShowsItsActionsAndFollowsTheTappedButtonsLink) {
    std::weak_ptr<RMResponseHandlerEvent> weak;
    {
        auto handler = RMResponseHandlerEvent::make("play-video");
        weak = handler;
        handler->handleResponse(parse(kAlertReply));
    }
    auto handler = weak.lock();
    ASSERT_TRUE(handler); // alive while its alert is up
    auto alert = handler->alertView();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->title(), "Welcome");
    EXPECT_EQ(alert->message(), "Take the tour?");
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 1);
    EXPECT_EQ(alert->tag(), 3);
    EXPECT_EQ(handler->findMessageByIdentifier(3)->eventName, "play-video");
    EXPECT_EQ(heard_.log, (std::vector<std::string>{"kRelaymarkNotificationMessageAppeared 3"}));
    handler.reset();

    tapButton(*alert, 0);
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), (std::vector<std::string>{"http://127.0.0.1/tour"}));
    EXPECT_EQ(heard_.log.back(), "kRelaymarkNotificationMessageDisappeared 3");
    EXPECT_FALSE(alert->isVisible());
    // Only the first display instruction is shown, and the handler is gone with its alert.
    EXPECT_EQ(heard_.log.size(), 2u);
    EXPECT_TRUE(weak.expired());
}

TEST_F(RMInAppMessageTest, InternalLinksArePostedAndMissingMessagesShowNothing) {
    auto handler = RMResponseHandlerEvent::make("e");
    handler->handleResponse(parse(kAlertReply));
    auto alert = handler->alertView();
    tapButton(*alert, 1);
    EXPECT_EQ(heard_.log[1], "kRelaymarkNotificationLinkInternal vault://settings");
    EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());

    heard_.log.clear();
    std::weak_ptr<RMResponseHandlerEvent> weak;
    {
        auto other = RMResponseHandlerEvent::make("e");
        weak = other;
        other->handleResponse(parse("<r><message id=\"1\"/><display type=\"message\" id=\"2\"/></r>"));
        EXPECT_FALSE(other->alertView());
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(heard_.log.empty());
}

TEST_F(RMInAppMessageTest, CallbackLinksGoOnlyToTheServiceOverHTTP) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080/cb?x=1", true},   {"https://127.0.0.1:8080/cb", true},
        {"HTTP://127.0.0.1:8080/cb", true},       {"http://127.0.0.1/cb", false},
        {"http://127.0.0.2:8080/cb", false},      {"ftp://127.0.0.1:8080/cb", false},
        {"file:///etc/passwd", false},            {"not an address", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RMResponseHandlerEvent::callbackAllowed(c.url, "127.0.0.1:8080"), c.allowed) << c.url;
    EXPECT_FALSE(RMResponseHandlerEvent::callbackAllowed("http://127.0.0.1/cb", ""));
}

class RMHTMLMessageTest : public RMInAppMessageTest {
protected:
    void SetUp() override {
        RMInAppMessageTest::SetUp();
        server_.server().Get("/message", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<body style=\"margin:0\"><a href=\"/page#close\" style=\"display:block;height:50px\">"
                            "Close</a><a href=\"#internal\" style=\"display:block;height:50px\">App</a></body>",
                            "text/html");
        });
        server_.start();
    }
    std::shared_ptr<RMHTMLMessage> message(int delay) {
        auto m = std::make_shared<RMHTMLMessage>();
        m->identifier = 9;
        m->title = "News";
        m->url = server_.url("/message");
        m->closeButtonDelay = delay;
        return m;
    }
    void waitForPage(ui::WebView& web) {
        testsupport::turnMainLoopUntil([&] { return web.page() && !web.isLoading(); });
    }
    // A tap on the web view at a point of its own.
    void tapWeb(ui::WebView& web, gfx::Point p) {
        testsupport::Finger(window_).tap(web.convertPointToView(p, window_.get()));
        fnd::RunLoop::main().runPending();
    }

    testsupport::HTTPTestServer server_;
};

TEST_F(RMHTMLMessageTest, APageMessageFillsThePanelAndItsCloseButtonAppearsAfterTheDelay) {
    auto display = RMHTMLMessageDisplay::make(message(3));
    display->show();
    auto panel = display->panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), window_);
    EXPECT_EQ(panel->headerLabel()->text(), "News");
    EXPECT_EQ(panel->roundedRect()->frame(), gfx::Rect(20, 25, 280, 435));
    EXPECT_EQ(display->webView()->frame(), panel->contentView()->bounds());
    EXPECT_TRUE(display->webView()->scalesPageToFit());
    EXPECT_EQ(heard_.log, (std::vector<std::string>{"kRelaymarkNotificationMessageAppeared 9"}));
    waitForPage(*display->webView());

    EXPECT_EQ(panel->closeButton()->alpha(), 0);
    clock.advance(3 + RMHTMLMessageDisplay::kCloseButtonFade);
    EXPECT_EQ(panel->closeButton()->alpha(), 1);

    std::weak_ptr<RMHTMLMessageDisplay> weak = display;
    display.reset();
    EXPECT_FALSE(weak.expired()); // kept alive while shown
    testsupport::Finger(window_).tap(panel->closeButton()->center());
    clock.advance(1);
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(heard_.log.back(), "kRelaymarkNotificationMessageDisappeared 9");
    EXPECT_TRUE(weak.expired());
}

TEST_F(RMHTMLMessageTest, PageLinksCloseWithoutTheDisappearanceOrArePostedForTheApplication) {
    Relaymark::sharedInstance().setApplicationProperties({{"RM_HTMLPOPUP_NO_TITLE", true},
                                                          {"RM_HTMLPOPUP_CLOSE_ON_RIGHT", true},
                                                          {"RM_HTMLPOPUP_DONT_SCALE", true}});
    auto display = RMHTMLMessageDisplay::make(message(-1));
    display->show();
    auto panel = display->panel();
    auto web = display->webView();
    EXPECT_EQ(panel->headerLabel(), nullptr);
    EXPECT_FALSE(web->scalesPageToFit());
    EXPECT_EQ(panel->closeButton()->center(), gfx::Point(300, 25));
    waitForPage(*web);
    clock.advance(100);
    EXPECT_EQ(panel->closeButton()->alpha(), 0); // a negative delay never shows it

    tapWeb(*web, gfx::Point(10, 70));
    EXPECT_EQ(heard_.log.back(), "kRelaymarkNotificationLinkInternal " + server_.url("/message#internal"));
    EXPECT_EQ(panel->superview(), window_);

    tapWeb(*web, gfx::Point(10, 20));
    clock.advance(1);
    EXPECT_EQ(panel->superview(), nullptr);
    for (const std::string& entry : heard_.log) EXPECT_EQ(entry.find("Disappeared"), std::string::npos) << entry;
}

} // namespace
