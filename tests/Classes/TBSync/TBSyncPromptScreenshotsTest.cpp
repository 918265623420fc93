// The prompts of a new share and of a new device, drawn on both device frames for a person to see
// (screens/ beside the test program), with the texts the service sent.

#include "TBSyncFolderTest.h"

#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

namespace {

using tbsynctest::TBSyncFolderTest;

class TBSyncPromptScreenshotsTest : public TBSyncFolderTest {
public:
    ~TBSyncPromptScreenshotsTest() override {
        window.reset();
        testsupport::resetInterface();
    }
    void useFrame(fnd::InterfaceIdiom idiom) {
        window.reset();
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        // A plain screen under the prompt, as over any of the application's screens.
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(gfx::Color::whiteColor());
        window->makeKeyAndVisible();
        settle();
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(TBSyncPromptScreenshotsTest, BothPromptsOnBothFrames) {
    signIn();
    const auto folder = testsupport::screenshotFolder("screens");
    const struct {
        const char* name;
        const char* type;
        const char* message;
        const char* title;
        const char* button;
    } prompts[] = {
        {"share", "new_share", "ann@example.org shared \"Trip to the Lakes\" with you", "Folder Shared", "Accept"},
        {"device", "new_registration", "\"Ann's iPad\" asks to join your account", "New Device", "Allow"},
    };
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const bool pad = idiom == fnd::InterfaceIdiom::Pad;
        for (const auto& p : prompts) {
            SCOPED_TRACE(std::string(pad ? "ipad " : "iphone ") + p.name);
            useFrame(idiom);
            engine->handlePushNotification(fnd::Dictionary{{"source", fnd::Value("morwenth")},
                                                           {"type", fnd::Value(p.type)},
                                                           {"code", fnd::Value("C0DE")},
                                                           {"message", fnd::Value(p.message)}});
            // The prompt's appearance runs to its end.
            clock.advance(1);
            settle();
            auto alert = MessageAlert::lastAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), p.title);
            EXPECT_EQ(alert->message(), p.message);
            EXPECT_EQ(alert->buttonTitleAtIndex(1), p.button);
            // The whole prompt, buttons included, lies on the screen.
            const gfx::Rect screen = ui::Screen::mainScreen()->bounds();
            for (int i = 0; i < 2; ++i) {
                auto button = alert->buttonAtIndex(i);
                ASSERT_TRUE(button);
                const gfx::Rect r = button->convertRectToView(button->bounds(), nullptr);
                EXPECT_TRUE(gfx::containsRect(screen, r)) << i;
            }
            backend::Headless headless;
            auto picture = headless.screenshot();
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->pixelWidth(), int(screen.width() * 2));
            EXPECT_TRUE(headless.writePNG((folder / (std::string("tbsync-prompt-") + p.name + (pad ? "-ipad" : "-iphone") +
                                                     ".png"))
                                              .string()));
            // Cancel sends nothing.
            alert->buttonAtIndex(0)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            settle();
        }
    }
    EXPECT_EQ(requestsTo("/confirm/"), 0);
}

} // namespace
