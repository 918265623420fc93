#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordViewController.h"
#include "Classes/Model/LogEntry.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Label.h"
#include "Classes/support/AccountsFixture.h"
#include "support/UIKitFixture.h"
#include "../GestureTraces.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using pptest::Points;

// The lock screen, as far as the entry tells it anything.
struct LockScreen : SecurityTypeViewControllerDelegate {
    std::vector<std::string> calls;
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override {
        calls.push_back("unlocked " + account->name());
    }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override {
        calls.push_back("finished " + account->name());
    }
    void keypadFailedAttempt(std::uint32_t attempts) override { calls.push_back("failed " + std::to_string(attempts)); }
    void keypadMaximumPinAttemptsWithMessage(bool message) override {
        calls.push_back(message ? "lock-out" : "decoy threshold");
    }
    void keypadAccountsPressed() override { calls.push_back("accounts"); }
};

std::filesystem::path samples() {
    auto folder = testsupport::screenshotFolder("photo-password");
    return folder;
}

std::vector<std::int32_t> events(const std::shared_ptr<SecurityLogger>& log) {
    std::vector<std::int32_t> out;
    for (const auto& entry : log->entries()) out.push_back(entry->loginStatus());
    return out;
}

class PhotoPasswordEntryTest : public testsupport::AccountsFixture {
protected:
    PhotoPasswordEntryTest() { testsupport::resetInterface(); }
    ~PhotoPasswordEntryTest() override { testsupport::resetInterface(); }

    // The password's gestures in the coordinates of a picture of that size.
    static std::vector<Points> password(gfx::Size size) {
        const double w = size.width, h = size.height;
        return {pptest::loop({w * 0.3, h * 0.35}, std::min(w, h) * 0.14),
                pptest::stroke({w * 0.55, h * 0.7}, {w * 0.85, h * 0.45}), pptest::tap({w * 0.7, h * 0.2})};
    }

    // An account locked by the password, framed at `display` (zoom 1.5).
    std::shared_ptr<QNAccount> lockedAccount(const std::string& name, gfx::Size display, bool withPicture = true) {
        auto account = addAccount(name);
        auto credential = std::make_shared<QNAccountPinPhotoPassword>();
        std::vector<std::shared_ptr<GestureShape>> shapes;
        for (const auto& trace : password(display)) shapes.push_back(GestureShape::shapeForTouches(pptest::recorded(trace)));
        credential->setGestureShapes(shapes);
        credential->setImageZoomScale(1.5f);
        credential->setImageContentOffset({display.width * 0.25, display.height * 0.25});
        credential->setImageDisplaySize(display);
        account->setPinObject(credential);
        account->setSecurityType(QNAccount::SecurityTypePhotoPassword);
        account->setPinEnabled(true);
        if (withPicture) {
            EXPECT_TRUE(account->setPhotoPasswordImage(*pptest::landscape(display.width, display.height)));
        }
        settings().save();
        return account;
    }

    void open(fnd::InterfaceIdiom idiom, const std::shared_ptr<QNAccount>& account) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        entry = std::make_shared<PhotoPasswordViewController>(account);
        entry->setDelegate(lockScreen);
        window->setRootViewController(entry);
        window->layoutIfNeeded();
        clock.advance(1);
    }

    void draw(const Points& trace) {
        testsupport::Finger finger(window);
        pptest::draw(finger, *entry->passwordView()->imageView(), trace);
    }

    void drawAll(const std::vector<Points>& traces) {
        for (const auto& trace : traces) draw(trace);
    }

    // The right gestures in another order.
    std::vector<Points> wrong(gfx::Size size) {
        auto p = password(size);
        return {p[1], p[0], p[2]};
    }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PhotoPasswordViewController> entry;
    std::shared_ptr<LockScreen> lockScreen = std::make_shared<LockScreen>();
};

TEST_F(PhotoPasswordEntryTest, TheRightGesturesUnlockAQuarterSecondAfterTheThird) {
    const gfx::Size display{320, 396};
    auto account = lockedAccount("Owner", display);
    open(fnd::InterfaceIdiom::Phone, account);
    const auto& picture = entry->passwordView()->imageView();
    EXPECT_TRUE(picture->isGestureMode());
    EXPECT_NEAR(picture->zoom(), 1.5, 1e-6);
    EXPECT_EQ(entry->emptyView(), nullptr);

    const auto traces = password(display);
    draw(traces[0]);
    draw(pptest::scribble({160, 380})); // not a gesture
    draw(traces[1]);
    EXPECT_EQ(entry->gestureShapes().size(), 2u);
    clock.advance(0.6);
    for (const auto& shape : picture->gestureShapeViews()) EXPECT_EQ(shape->alpha(), 0) << "drawn shapes fade";
    draw(traces[2]);
    clock.advance(0.24);
    EXPECT_TRUE(lockScreen->calls.empty());
    clock.advance(0.02);
    EXPECT_EQ(lockScreen->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
    EXPECT_EQ(events(account->securityLogger()), std::vector<std::int32_t>{LogEntry::LoginSucceeded});
    EXPECT_EQ(entry->attempts(), 0u);
}

TEST_F(PhotoPasswordEntryTest, AnotherOrderFailsShakesAndIsLogged) {
    const gfx::Size display{320, 396};
    auto account = lockedAccount("Owner", display);
    security().setMaxLoginAttempts(3);
    open(fnd::InterfaceIdiom::Phone, account);
    const auto& picture = entry->passwordView()->imageView();
    const gfx::AffineTransform still = picture->transform();

    drawAll(wrong(display));
    ASSERT_EQ(entry->gestureShapes().size(), 3u);
    clock.advance(0.49);
    EXPECT_TRUE(lockScreen->calls.empty());
    clock.advance(0.02);
    EXPECT_EQ(lockScreen->calls, std::vector<std::string>{"failed 1"});
    EXPECT_EQ(entry->attempts(), 1u);
    EXPECT_NE(picture->transform(), still) << "shaking";
    // An iCloud update lays the screen out again in the middle of the shake: it goes on.
    entry->passwordView()->setNeedsLayout();
    entry->passwordView()->layoutIfNeeded();
    EXPECT_NE(picture->transform(), still) << "still shaking after a layout";
    EXPECT_TRUE(entry->gestureShapes().empty());
    EXPECT_EQ(events(account->securityLogger()), std::vector<std::int32_t>{LogEntry::LoginFailed});
    clock.advance(1);
    EXPECT_EQ(picture->transform(), still);

    // The next try starts empty; a password with only two gestures can never match.
    auto credential = std::dynamic_pointer_cast<QNAccountPinPhotoPassword>(account->pinObject());
    auto shapes = credential->gestureShapes();
    credential->setGestureShapes({shapes[0], shapes[1]});
    drawAll(password(display));
    clock.advance(1.2); // the shake ends before the next try
    EXPECT_EQ(lockScreen->calls.back(), "failed 2");

    // The third wrong set is the last allowed.
    credential->setGestureShapes(shapes);
    drawAll(wrong(display));
    clock.advance(0.6);
    EXPECT_EQ(lockScreen->calls, (std::vector<std::string>{"failed 1", "failed 2", "lock-out", "failed 3"}));
    if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(PhotoPasswordEntryTest, TheDecoyOpensAtItsThresholdAndIsNamedInBothCalls) {
    const gfx::Size display{320, 396};
    auto account = lockedAccount("Owner", display);
    auto decoy = addAccount("Decoy");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    decoy->setDummyInvalidLoginCount(2);
    security().setMaxLoginAttempts(3);
    open(fnd::InterfaceIdiom::Phone, account);
    const auto& picture = entry->passwordView()->imageView();

    drawAll(wrong(display));
    clock.advance(1.5);
    const gfx::AffineTransform still = picture->transform();
    drawAll(wrong(display));
    clock.advance(0.51);
    EXPECT_EQ(lockScreen->calls, (std::vector<std::string>{"failed 1", "decoy threshold", "failed 2",
                                                           "unlocked Decoy", "finished Decoy"}));
    EXPECT_EQ(picture->transform(), still) << "no shake when the decoy opens";
    // The failure before the decoy is logged; the decoy's opening goes to the global log.
    EXPECT_EQ(events(account->securityLogger()), std::vector<std::int32_t>{LogEntry::LoginFailed});
    EXPECT_EQ(events(security().securityLogger()).back(), LogEntry::MirandelLogin);
}

TEST_F(PhotoPasswordEntryTest, APasswordFramedOnThePadMatchesOnThePhone) {
    const gfx::Size display{710, 533};
    auto account = lockedAccount("Owner", display);
    open(fnd::InterfaceIdiom::Phone, account);
    const auto& picture = entry->passwordView()->imageView();
    // Its own size as framed, shown scaled to the width of the screen.
    EXPECT_EQ(picture->bounds().size, display);
    const ui::Rect shown = picture->convertRectToView(picture->bounds(), nullptr);
    EXPECT_NEAR(shown.width(), 320, 0.5);
    EXPECT_NEAR(shown.height(), 533 * 320.0 / 710, 0.5);
    EXPECT_NEAR(shown.midX(), 160, 0.5);
    EXPECT_GE(shown.minY(), entry->view()->convertPointToView({0, 64}, nullptr).y);

    drawAll(password(display));
    clock.advance(0.3);
    EXPECT_EQ(lockScreen->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
}

TEST_F(PhotoPasswordEntryTest, AnUnreadablePictureWaitsForICloud) {
    const gfx::Size display{710, 533};
    auto account = lockedAccount("Owner", display, false);
    open(fnd::InterfaceIdiom::Pad, account);
    auto empty = entry->emptyView();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->superview(), entry->view());
    EXPECT_EQ(empty->title(), std::optional<std::string>("Waiting for iCloud"));
    EXPECT_EQ(entry->passwordView()->imageView()->contentImageView()->image(), nullptr);
    {
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((samples() / "entry-icloud-ipad.png").string()));
    }

    // The picture arrives; the store's notice, from its own thread, brings it up.
    ASSERT_TRUE(account->setPhotoPasswordImage(*pptest::landscape(display.width, display.height)));
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kQNCloudFileStoreWasChanged, nullptr);
    }).join();
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(entry->emptyView()->superview(), nullptr);
    EXPECT_TRUE(entry->passwordView()->imageView()->contentImageView()->image());

    // Posted on the main thread it is handled at once; once the screen has gone, not at all.
    entry->passwordView()->imageView()->setContentImage(nullptr);
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kQNCloudFileStoreWasChanged, nullptr);
    EXPECT_TRUE(entry->passwordView()->imageView()->contentImageView()->image());
    window->setRootViewController(nullptr);
    std::weak_ptr<PhotoPasswordViewController> gone = entry;
    entry.reset();
    ASSERT_TRUE(gone.expired());
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kQNCloudFileStoreWasChanged, nullptr);
}

TEST_F(PhotoPasswordEntryTest, TheEntryOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        testsupport::resetInterface();
        const bool pad = idiom == fnd::InterfaceIdiom::Pad;
        const gfx::Size display = pad ? gfx::Size{710, 533} : gfx::Size{320, 416};
        auto account = lockedAccount(pad ? "Pad" : "Phone", display);
        open(idiom, account);
        const auto& picture = entry->passwordView()->imageView();
        const double H = entry->view()->bounds().height();
        if (pad) {
            EXPECT_EQ(picture->frame(), (ui::Rect{29, (H - 533) / 2, 710, 533}));
            const ui::Rect avatar = entry->containerViewForAvatar()->frame();
            EXPECT_EQ(avatar, (ui::Rect{334, std::round((H - 533) / 2 + 533 + 20), 100, 100}));
        } else {
            EXPECT_EQ(picture->frame(), (ui::Rect{0, 64, 320, H - 64}));
            EXPECT_EQ(entry->passwordView()->iPhoneBar()->frame(), (ui::Rect{0, 20, 320, 44}));
            EXPECT_EQ(entry->containerViewForAvatar()->frame(), (ui::Rect{140, 4, 40, 40}));
        }
        // The first gesture shows over the picture.
        draw(password(display)[0]);
        clock.advance(0.2);
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((samples() / (std::string("entry-") + (pad ? "ipad" : "iphone") + ".png")).string()));
        testsupport::Finger(window).tap(entry->containerViewForAvatar()->convertPointToView(
            {entry->containerViewForAvatar()->bounds().midX(), entry->containerViewForAvatar()->bounds().midY()}, nullptr));
        EXPECT_EQ(lockScreen->calls.back(), "accounts");
        window->setRootViewController(nullptr);
        entry.reset();
        lockScreen->calls.clear();
    }
}

} // namespace
