// The account chooser: which avatars it builds from the accounts and the theme, and the centred
// grid it lays them out in.
#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/Keypads/Login/LoginView.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "support/Finger.h"
#include "support/TempDir.h"
#include "support/ThemeFixtures.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using gfx::Rect;

struct ChooserDelegate : LoginViewDelegate {
    fnd::Size cell{70, 70};
    std::vector<LoginAvatarView*> selected;
    void loginViewDidSelectAvatar(LoginAvatarView& avatar) override { selected.push_back(&avatar); }
    fnd::Size avatarSizeForLoginView(LoginView&) override { return cell; }
};

class LoginViewTest : public testsupport::AccountsFixture {
protected:
    LoginViewTest() {
        testsupport::resetInterface();
        HXAppearance::resetForTesting();
        HXThemeBundle::resetForTesting();
    }
    ~LoginViewTest() override {
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }

    std::shared_ptr<QNAccount> add(const std::string& name, std::int32_t type, bool shown) {
        auto account = addAccount(name);
        account->setSecurityType(type);
        account->setShowOnAccountSelection(shown);
        return account;
    }

    static std::shared_ptr<HXThemeBundle> keypadTheme() {
        auto theme = std::make_shared<HXThemeBundle>("chrome", "keypad");
        theme->apply();
        return theme;
    }

    std::vector<Rect> frames(const LoginView& view) {
        std::vector<Rect> out;
        for (const auto& avatar : view.accountButtons()) out.push_back(avatar->frame());
        return out;
    }

    testsupport::ManualClock clock;
    std::shared_ptr<ChooserDelegate> delegate = std::make_shared<ChooserDelegate>();
};

TEST_F(LoginViewTest, AvatarsStandInACentredGridOfAsManyPerRowAsFit) {
    struct Case {
        int avatars;
        double width;
        std::vector<Rect> frames;
    };
    // 70 × 70 cells with 10 × 10 gaps: four fit across 320 points.
    const Case cases[] = {
        {1, 320, {{125, 205, 70, 70}}},
        {5, 320, {{5, 165, 70, 70}, {85, 165, 70, 70}, {165, 165, 70, 70}, {245, 165, 70, 70}, {125, 245, 70, 70}}},
        {6,
         320,
         {{5, 165, 70, 70},
          {85, 165, 70, 70},
          {165, 165, 70, 70},
          {245, 165, 70, 70},
          {85, 245, 70, 70},
          {165, 245, 70, 70}}},
        // Narrower than one cell and its gap: still one a row, never zero.
        {2, 60, {{5, 165, 70, 70}, {5, 245, 70, 70}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatars);
        security().setAccounts({});
        for (int i = 0; i < c.avatars; ++i) add("Account " + std::to_string(i), QNAccount::SecurityTypePin, true);
        auto view = std::make_shared<LoginView>(Rect(0, 0, c.width, 480), nullptr, delegate);
        ASSERT_EQ(view->accountButtons().size(), std::size_t(c.avatars));
        view->layoutIfNeeded();
        EXPECT_EQ(frames(*view), c.frames);
    }
}

TEST_F(LoginViewTest, AvatarsStayPutWhileOneIsBeingMoved) {
    add("Ann", QNAccount::SecurityTypePin, true);
    add("Bob", QNAccount::SecurityTypePin, true);
    auto view = std::make_shared<LoginView>(Rect(0, 0, 320, 480), nullptr, delegate);
    view->layoutIfNeeded();
    const auto before = frames(*view);
    view->setSuppressAvatarLayout(true);
    view->setFrame({0, 0, 480, 320}); // turned to landscape
    view->layoutIfNeeded();
    EXPECT_EQ(frames(*view), before);
    view->setupAccounts(); // a rebuild lays out again
    view->layoutIfNeeded();
    EXPECT_FALSE(view->suppressAvatarLayout());
    EXPECT_EQ(view->accountButtons()[0]->frame(), (Rect{165, 125, 70, 70}));
}

TEST_F(LoginViewTest, HiddenTypesGetOneGenericAvatarEachInTypeOrder) {
    auto theme = keypadTheme();
    HXAppearance::setIsEnabled(false);
    auto visible = add("Ann", QNAccount::SecurityTypePin, true);
    add("Calc", QNAccount::SecurityTypeCalculator, false);
    add("Words", QNAccount::SecurityTypePassword, false);
    add("Digits", QNAccount::SecurityTypePin, false);
    add("Calc 2", QNAccount::SecurityTypeCalculator, false);
    auto decoy = add("Decoy", QNAccount::SecurityTypePassword, false);
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    auto photo = add("Photo", QNAccount::SecurityTypePhotoPassword, false);

    auto view = std::make_shared<LoginView>(Rect(0, 0, 320, 480), theme, delegate);
    const auto& avatars = view->accountButtons();
    ASSERT_EQ(avatars.size(), 5u);
    EXPECT_EQ(avatars[0]->account(), visible);
    EXPECT_EQ(avatars[0]->nameLabel()->text(), "Ann");
    const std::int32_t types[] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const auto& avatar = avatars[std::size_t(i + 1)];
        EXPECT_EQ(avatar->securityType(), types[i]);
        EXPECT_EQ(avatar->account(), nullptr);
        EXPECT_TRUE(avatar->nameLabel()->text().empty());
    }
    // The calculator uses the keypad's generic picture (the theme's own, undressed: the
    // appearance is off here).
    auto keypad = theme->imageForConstant("genericKeypadImage");
    auto keyboard = theme->imageForConstant("genericKeyboardImage");
    EXPECT_EQ(avatars[1]->iconImageView()->image(), keypad);
    EXPECT_EQ(avatars[3]->iconImageView()->image(), keypad);
    EXPECT_EQ(avatars[2]->iconImageView()->image(), keyboard);
    // A photo-password account without its picture shows the login picture, and keeps its account.
    EXPECT_EQ(avatars[4]->securityType(), QNAccount::SecurityTypePhotoPassword);
    EXPECT_EQ(avatars[4]->account(), photo);
    EXPECT_EQ(avatars[4]->iconImageView()->image(), theme->imageNamed("avatar-login.png"));
}

TEST_F(LoginViewTest, ATypeWhoseGenericPictureTheThemeLacksGetsNoAvatar) {
    testsupport::TempDir dir;
    auto folder = testsupport::makeThemeBundle(dir.path(), "bare", "keypad");
    testsupport::writePicture(folder / "pad.png", 40, 40);
    testsupport::writePlist(folder / "theme.plist",
                            fnd::Dictionary{{"constants", fnd::Dictionary{{"genericKeypadImage", "(UIImage)pad.png"}}}});
    auto theme = std::make_shared<HXThemeBundle>("bare", "keypad", dir.path().string());
    theme->apply();
    add("Words", QNAccount::SecurityTypePassword, false);
    add("Digits", QNAccount::SecurityTypePin, false);
    auto view = std::make_shared<LoginView>(Rect(0, 0, 320, 480), theme, delegate);
    ASSERT_EQ(view->accountButtons().size(), 1u);
    EXPECT_EQ(view->accountButtons()[0]->securityType(), QNAccount::SecurityTypePin);
}

TEST_F(LoginViewTest, TheThemeDressesTheAvatarsAndATapReachesTheDelegate) {
    auto theme = keypadTheme();
    add("Ann", QNAccount::SecurityTypePin, true);
    add("Bob", QNAccount::SecurityTypeCalculator, true);
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    delegate->cell = theme->sizeForConstant("avatarSize");
    auto view = std::make_shared<LoginView>(window->bounds(), theme, delegate);
    window->addSubview(view);
    window->layoutIfNeeded();

    EXPECT_EQ(view->avatarPadding(), (fnd::Size{14, 18}));
    EXPECT_TRUE(view->bgImageView()->image());
    for (const auto& avatar : view->accountButtons()) {
        ASSERT_TRUE(avatar->borderImageView()->image());
        EXPECT_TRUE(avatar->maskApplied());
        const Rect border = avatar->borderImageView()->frame();
        EXPECT_EQ(avatar->iconImageView()->frame(), border);
        EXPECT_EQ(border.x(), std::round((avatar->bounds().width() - border.width()) / 2));
        EXPECT_EQ(avatar->nameLabel()->frame().y(), border.height() + avatar->labelPadding().top);
        // The mask rounds the picture: its corner is clear, its middle is not.
        auto picture = avatar->iconImageView()->image();
        EXPECT_EQ(picture->size(), avatar->maskImage()->size());
        EXPECT_EQ(picture->bitmap()->pixel(1, 1).a, 0);
        EXPECT_GT(picture->bitmap()->pixel(picture->pixelWidth() / 2, picture->pixelHeight() / 2).a, 200);
    }
    testsupport::Finger finger(window);
    const auto& second = view->accountButtons()[1];
    finger.tap(second->convertPointToView({20, 20}, window.get()));
    ASSERT_EQ(delegate->selected.size(), 1u);
    EXPECT_EQ(delegate->selected[0], second.get());
    EXPECT_EQ(delegate->selected[0]->securityType(), QNAccount::SecurityTypeCalculator);
}

} // namespace
