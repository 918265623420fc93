// The shared area's registration view, its usage footers and the registration walk of the
// "Shared" screen against the fake sync service, on both device frames.

#include "Classes/Browsing/BrowsingFixture.h"
#include "Classes/support/TBSyncStoreStandIn.h"

#include "Classes/Browsing/QuotaFooterView.h"
#include "Classes/Browsing/TotalCountView.h"
#include "Classes/Sync/TBSyncEmptyHeaderView.h"
#include "Classes/Sync/TBSyncEmptyMessageView.h"
#include "Classes/Sync/TBSyncEmptyTextView.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/Sync/TBSyncRootFooterView.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncFileStoreQuota.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Screen.h"
#include "support/MorwenthService.h"
#include "support/ScopedSandbox.h"

using namespace browsingtest;

namespace {

constexpr const char* kIntro =
    "Morwenth lets you privately and securely share your media with anyone.\n\nSimply enter your email to get started.";
constexpr const char* kConfirm =
    "A confirmation email has been sent.\n\nPlease check your email and confirm to complete registration.";

struct Delegate : TBSyncEmptyMessageViewDelegate {
    std::vector<std::string> registered;
    void syncEmptyMessage(TBSyncEmptyMessageView&, const std::string& email) override { registered.push_back(email); }
};

class TBSyncSharedAreaTest : public BrowsingScreensTest {
protected:
    TBSyncSharedAreaTest() { TBSyncManager::resetForTesting(); }
    ~TBSyncSharedAreaTest() override {
        window.reset();
        TBSyncManager::resetForTesting();
    }
    TBSyncManager& engine() { return TBSyncManager::sharedInstance(); }
    // The view for a status in a window of the frame's screen (turned sideways when asked).
    std::shared_ptr<TBSyncEmptyMessageView> show(std::int32_t status, std::optional<std::string> message = {},
                                                 double width = 0) {
        auto view = TBSyncEmptyMessageView::emptyMessageWithRegistrationStatus(status, std::move(message), delegate);
        window = makeWindow();
        const gfx::Rect screen = window->bounds();
        view->setFrame({0, 0, width > 0 ? width : screen.width(), width > 0 ? screen.width() : screen.height()});
        window->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }
    static double alpha(const ui::View::Ptr& view) { return view->alpha(); }

    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

TEST_F(TBSyncSharedAreaTest, TextsFollowTheStatusAndTheKnownAddress) {
    const std::string unavailable = "There is a problem contacting the server. Please check your internet connection "
                                    "and try again.\n\nIf the problem persists you can contact support at " +
                                    TBSyncEmptyMessageView::supportEmail();
    const struct {
        std::int32_t status;
        std::optional<std::string> email, message;
        std::optional<std::string> title, subtitle;
        double fieldAlpha;
    } cases[] = {
        {0, "ann@example.org", {}, "Please Wait", "Syncing to Morwenth.", 0},
        {0, {}, {}, "", {}, 1},
        {1, {}, {}, "", kIntro, 1},
        {2, {}, {}, "", kIntro, 1},
        {3, "ann@example.org", {}, "", kConfirm, 1},
        {4, "ann@example.org", {}, "Ready to share", "Create a folder to begin sharing media", 0},
        {5, {}, {}, "Morwenth Unavailable", unavailable, 0},
        {6, {}, "Too many devices", std::nullopt, "Too many devices", 1},
        {6, {}, {}, "", "Denied", 1},
        {7, "ann@example.org", {}, "Please Wait", "Syncing to Morwenth.", 0},
        {7, {}, {}, "Registration Complete", "Syncing the bits and pieces", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + (c.email ? " with an address" : "") +
                     (c.message ? " with a message" : ""));
        engine().setEmail(c.email);
        auto view = show(c.status, c.message);
        EXPECT_EQ(view->title(), c.title);
        EXPECT_EQ(view->subTitle(), c.subtitle);
        EXPECT_EQ(view->email(), c.email);
        EXPECT_EQ(alpha(view->textField()), c.fieldAlpha);
        EXPECT_EQ(alpha(view->registerButton()), 0) << "never while the keyboard is down";
        EXPECT_EQ(view->spinnerView()->isAnimating(), c.status == 2);
        if (c.status == 3) {
            EXPECT_EQ(view->textField()->text(), "ann@example.org");
        }
        if (c.status != 0 && c.status != 6) {
            EXPECT_EQ(view->imageName(), std::string("empty-image-morwenth.png"));
        }
        EXPECT_EQ(view->imageSize(), gfx::Size(0, 0));
    }
}

TEST_F(TBSyncSharedAreaTest, LayoutOnBothFramesAndTheKeyboard) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const bool pad = idiom == fnd::InterfaceIdiom::Pad;
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        window.reset();
        useFrame(idiom);
        auto view = show(1);
        const double width = view->bounds().width();
        const auto header = view->headerView();
        EXPECT_EQ(header->frame(), gfx::Rect(0, 0, width, pad ? 188 : 150)) << "the iPhone frame is not a tall one";
        EXPECT_FALSE(header->isHidden());
        EXPECT_EQ(view->startY(), header->frame().maxY());
        EXPECT_EQ(view->titlePadding(), (fnd::EdgeInsets{24, 0, 0, 0}));
        EXPECT_EQ(view->subtitleLabel()->font()->pointSize(), 16);
        // The logo is centred, at most three quarters of the band.
        const gfx::Rect logo = header->logoImageView()->frame();
        EXPECT_NEAR(logo.midX(), width / 2, 0.5);
        EXPECT_LE(logo.height(), header->frame().height() * 0.75);
        const gfx::Rect subtitle = view->subtitleLabel()->frame();
        EXPECT_EQ(view->textField()->frame(), gfx::Rect(subtitle.x(), subtitle.maxY() + 20, subtitle.width(), 42));
        EXPECT_EQ(view->registerButton()->frame(), gfx::Rect(subtitle.x(), subtitle.maxY() + 67, subtitle.width(), 42));

        // Typing: the field rises into the band, the texts and the logo fade, Register shows.
        view->textField()->becomeFirstResponder();
        clock.advance(1);
        pump();
        EXPECT_TRUE(view->keyboardShowing());
        EXPECT_EQ(view->textField()->frame().y(), (header->frame().height() - 89) / 2);
        EXPECT_EQ(alpha(view->registerButton()), 1);
        EXPECT_EQ(alpha(view->subtitleLabel()), 0);
        EXPECT_EQ(alpha(header->logoImageView()), 0);
        EXPECT_EQ(view->spinnerView()->frame(), view->registerButton()->frame());
        // An empty field registers nothing; an address goes to the delegate as typed.
        view->didRegister();
        EXPECT_TRUE(delegate->registered.empty());
        view->textField()->becomeFirstResponder();
        view->textField()->setText(" ann@example.org");
        EXPECT_TRUE(view->textFieldShouldReturn(*view->textField()));
        clock.advance(1);
        pump();
        EXPECT_EQ(delegate->registered, std::vector<std::string>{" ann@example.org"});
        EXPECT_FALSE(view->keyboardShowing());
        EXPECT_EQ(alpha(view->registerButton()), 0);
        EXPECT_EQ(alpha(view->subtitleLabel()), 1);
        delegate->registered.clear();
        write(std::string("tbsync-empty-typed-") + (pad ? "ipad" : "iphone"));
    }
}

TEST_F(TBSyncSharedAreaTest, TheIPhoneTurnedSidewaysHidesTheBand) {
    auto view = show(1, {}, 480);
    EXPECT_TRUE(view->headerView()->isHidden());
    EXPECT_EQ(view->headerView()->frame().y(), -185);
    // Without the band the message starts at the top, its first line whole, the field under it.
    EXPECT_EQ(view->startY(), 0);
    EXPECT_GE(view->subtitleLabel()->frame().y(), 0);
    EXPECT_LE(view->textField()->frame().maxY(), view->bounds().height());
    view->textField()->becomeFirstResponder();
    clock.advance(1);
    pump();
    EXPECT_EQ(view->textField()->frame().y(), 112);
    // Register shows only in the statuses that take an address.
    for (std::int32_t status : {0, 1, 2, 3, 4, 5, 6, 7}) {
        view->setRegistrationStatus(status);
        EXPECT_EQ(alpha(view->registerButton()), (status == 0 || status == 1 || status == 3) ? 1 : 0) << status;
    }
}

TEST_F(TBSyncSharedAreaTest, TheHeaderPansOnTheClock) {
    useFrame(fnd::InterfaceIdiom::Phone);
    auto view = show(1);
    const auto header = view->headerView();
    const auto lower = header->backgroundImageView();
    const auto upper = header->backgroundImageViewTop();
    ASSERT_TRUE(lower->image() && upper->image());
    const double width = lower->image()->size().width;
    EXPECT_GT(width, 320);
    // The model values are where the drift turns; the shown ones move with the clock.
    EXPECT_EQ(lower->frame().x(), 320 - width);
    EXPECT_EQ(upper->frame().x(), 0);
    EXPECT_TRUE(lower->layer()->hasAnimations());
    EXPECT_TRUE(upper->layer()->hasAnimations());
    // The text field draws its text inside its own insets.
    const gfx::Rect bounds{0, 0, 200, 42};
    const TBSyncEmptyTextView& field = *view->textField();
    EXPECT_EQ(field.textRectForBounds(bounds), field.editingRectForBounds(bounds));
    EXPECT_EQ(field.textRectForBounds(bounds).x(), field.ui::TextField::textRectForBounds(bounds).x() + 10);
    EXPECT_EQ(field.textRectForBounds(bounds).width(), field.ui::TextField::textRectForBounds(bounds).width() - 20);
}

TEST_F(TBSyncSharedAreaTest, ScreenshotsOfTheStatusesOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        const struct {
            std::int32_t status;
            std::optional<std::string> email, message;
            const char* name;
        } shots[] = {
            {3, "ann@example.org", {}, "3-confirmation"},
            {5, {}, {}, "5-unavailable"},
            {6, {}, "This address cannot register another device.", "6-denied"},
            {7, {}, {}, "7-complete"},
        };
        for (const auto& shot : shots) {
            SCOPED_TRACE(device + " " + shot.name);
            window.reset();
            useFrame(idiom);
            engine().setEmail(shot.email);
            auto view = show(shot.status, shot.message);
            // Everything the status shows lies inside the view, below the band.
            for (const ui::View::Ptr& part : {std::static_pointer_cast<ui::View>(view->subtitleLabel()),
                                              std::static_pointer_cast<ui::View>(view->textField())}) {
                if (part->alpha() == 0) continue;
                EXPECT_GE(part->frame().y(), view->headerView()->frame().maxY());
                EXPECT_LE(part->frame().maxY(), view->bounds().height());
            }
            write("tbsync-empty-" + std::string(shot.name) + "-" + device);
        }
    }
}

// --- Usage footers ------------------------------------------------------------------------------------------

TEST_F(TBSyncSharedAreaTest, TheFooterBarTurnsFullAtNinetyPercent) {
    tbsynctest::Store store;
    auto storePtr = std::shared_ptr<tbsynctest::Store>(&store, [](auto*) {});
    engine().setDelegate(storePtr);
    const struct {
        float used, total;
        std::optional<std::string> email;
        bool full;
        double progress;
        std::string line;
    } cases[] = {
        {89, 100, "ann@example.org", false, 0.89, "89% Of Quota Used"},
        {90, 100, "ann@example.org", true, 0.90, "90% Of Quota Used"},
        {120, 100, {}, true, 1.0, "120% Of Quota Used"},
        {0, 0, {}, false, 0, "Unknown Quota"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine().setEmail(c.email);
        TBSyncUserStateResponse state;
        state.setQuota(TBSyncQuota(c.used, c.total, 0, 0));
        engine().syncUserState(state);
        auto quota = std::make_shared<TBSyncFileStoreQuota>(TBSyncManager::sharedPointer(), TBSyncQuota(c.used, c.total, 0, 0));
        auto footer = QuotaFooterView::make({0, 0, 320, 180}, quota);
        auto filled = gfx::Image::named("quota-progress-filled.png");
        auto full = gfx::Image::named("quota-progress-full.png");
        footer->setQuotaProgressFilledImage(filled);
        footer->setQuotaProgressFullImage(full);
        footer->setTotalCountView(std::make_shared<TotalCountView>());
        footer->layoutIfNeeded();
        EXPECT_NEAR(footer->quotaProgress()->progress(), c.progress, 1e-6);
        if (c.used < c.total) {
            EXPECT_EQ(footer->quotaProgress()->progressImage(), c.full ? full : filled);
        }
        EXPECT_EQ(footer->quotaLabel()->text(), c.line);
        EXPECT_EQ(footer->accountLabel()->text(), c.email.value_or(""));
        EXPECT_EQ(footer->accountLabel()->isHidden(), !c.email);
        const double barHeight = footer->quotaProgress()->frame().height();
        EXPECT_EQ(footer->quotaProgress()->frame(), gfx::Rect(78, 25, 165, barHeight));
        EXPECT_EQ(footer->quotaLabel()->frame(), gfx::Rect(0, barHeight + 33, 320, 18));
        const double countTop = c.email ? footer->accountLabel()->frame().maxY() : footer->quotaLabel()->frame().maxY();
        EXPECT_EQ(footer->totalCountView()->frame(), gfx::Rect(0, countTop, 320, 100));
        EXPECT_EQ(footer->totalCountView()->superview().get(), footer.get());

        // The footer nothing makes reads the engine itself, with the same line.
        auto own = TBSyncRootFooterView::make({0, 0, 320, 180});
        EXPECT_EQ(own->quotaLabel()->text(), c.line);
        EXPECT_EQ(own->accountLabel()->text(), c.email.value_or(""));
    }
    engine().setDelegate({});
}

} // namespace
