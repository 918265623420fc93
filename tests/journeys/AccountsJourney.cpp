// Accounts and settings: a second account made in the New Account sheet, its name typed in the
// Name row (a blank name refused with the folder rename's message) and locked with a keyboard
// password; it is listed under that name and kept, with the theme chosen, after a restart. The
// Auto Lock row names the lock type chosen on its screen.
#include "journeys/Journey.h"

#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/Keypads/Login/LoginAvatarView.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/HXUI/HXPageControl.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableViewCell.h"
#include "Platform/UIKit/TextField.h"

#include <algorithm>
#include <cmath>

namespace journeys {

JOURNEY(Accounts) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    // The iPad keeps its settings at the foot of the side bar, which portrait lays over the pane.
    auto openSettings = [&] {
        if (pad()) tap("crumb-sidebar");
        tap(pad() ? "sidebar-settings" : "toolbar-settings");
        waitFor("Add Account");
    };
    openSettings();
    step("settings");

    // The sheet's first row, the account's name, lies below its bar where a finger reaches it.
    tap("Add Account");
    waitFor("Name");
    step("new-account");
    auto nameField = [&] {
        auto fields = allShown<ui::TextField>();
        check(fields.size() == 1, "the sheet shows one text field, the name");
        return Element{fields.front(), fields.front()->bounds(), "the name"};
    };
    check(clearOfBars(find("Name")) && clearOfBars(nameField()), "the Name row lies below the sheet's bar");

    // Emptied, the name is refused when the sheet is done, and the sheet stays for another.
    tap(nameField());
    typeText(std::string(12, '\b'));
    tap("Done");
    const std::string blank = fnd::localized("Name can not be blank");
    waitFor(blank);
    step("blank-name-refused");
    tap("OK");
    waitGone(blank);
    check(sees("Name"), "the sheet stays open after the blank name was refused");
    check(security().accounts().size() == 1, "no account joined with a blank name");

    tap(nameField());
    typeText("Bob\n");
    settle();

    // A keyboard password, typed twice.
    tap("Lock");
    waitFor("Next");
    for (int page = 0; page < 4 && !sees("Password"); ++page) swipe(Direction::Left, 250);
    waitFor("Password");
    step("password-page");
    tap("Next");
    waitFor("Enter a New Password");
    typeText("open sesame\n");
    waitFor("Enter the Password Again");
    typeText("open sesame\n");
    waitFor("Lock");
    settle(1);
    check(sees("Password"), "the Lock row names the keyboard password");
    step("password-set");
    tap("Done");
    waitGone("Name");
    waitFor("Bob");
    step("listed");
    const auto& accounts = security().accounts();
    check(accounts.size() == 2, "the second account joined");
    check(accounts.back()->name() == "Bob", "the account is named as typed, not \"" + accounts.back()->name() + "\"");
    check(accounts.back()->securityType() == QNAccount::SecurityTypePassword, "the account locks with a password");

    // Another theme: the chooser's next page, chosen with Select; the screen takes it at once. The
    // iPad's chooser lies in the settings popover.
    auto shownTheme = [] {
        const auto& theme = HXThemeManager::defaultManager().currentTheme();
        return theme ? theme->identifier() : std::string();
    };
    auto storedTheme = [&] {
        const auto& account = security().accounts().front();
        return pad() ? account->iPadUIThemeIdentifier() : account->iPhoneUIThemeIdentifier();
    };
    const std::string before = shownTheme();
    // Each theme shows its own preview: the light one light, the dark one dark.
    const std::string family = pad() ? "preview-ipad-" : "preview-iphone-";
    const std::string inUse = pad() ? "Aluminium" : "Midnight", other = pad() ? "Midnight" : "Aluminium";
    auto previewOf = [&](const std::string& theme) { return family + fnd::text::lowercaseString(theme); };
    tap("Theme");
    waitFor(previewOf(inUse));
    check(!sees("Select"), "the chooser opens on the theme in use, which needs no Select");
    step("theme");
    // The dots mark the page in view, so a person knows which way the other theme lies.
    auto chooser = std::dynamic_pointer_cast<InfoSlideView>(firstShown<InfoSlideView>());
    check(chooser != nullptr, "the chooser's slides show");
    auto dotsMarkThePage = [&] { return chooser->pageControl()->currentPage() == chooser->currentPage(); };
    check(dotsMarkThePage(), "the dots mark the theme in view (" + std::to_string(chooser->currentPage()) +
                                 "), not page " + std::to_string(chooser->pageControl()->currentPage()));
    const auto oldLook = screenshot();
    // Each page names its theme, readable on the chooser's background (the iPad's light theme
    // wrote its dark ink on the dark popover).
    check(textContrast(oldLook, find(inUse, false).screenRect()) >= 3, "the theme's name reads");
    const double inUseLight = luminance(oldLook, find(previewOf(inUse), false).screenRect());
    // The other theme lies on the side the dots show: before the one in use or after it.
    const bool otherBefore = chooser->currentPage() > 0;
    swipe(previewOf(inUse), otherBefore ? Direction::Right : Direction::Left, 250);
    waitFor("Select");
    waitFor(previewOf(other));
    waitForQuiet();
    step("theme-paged");
    check(dotsMarkThePage(), "after the swipe the dots mark the page in view");
    const double otherLight = luminance(screenshot(), find(previewOf(other), false).screenRect());
    check(std::abs(inUseLight - otherLight) > 0.2, "the two themes' previews differ (" + std::to_string(inUseLight) +
                                                        " against " + std::to_string(otherLight) + ")");
    tap("Select");
    waitGone("Select");
    settle(1);
    step("theme-chosen");
    check(shownTheme() != before, "the theme changed from " + before);
    check(storedTheme() == shownTheme(), "the account keeps the theme chosen");
    check(difference(oldLook, screenshot()) > 0.01, "the screen shows the new theme");
    const std::string chosen = shownTheme();

    // After a restart Bob is still there, and Ann's screens wear the theme she chose.
    app().enterBackground();
    settle();
    restart();
    // Two hidden accounts of two kinds: the lock offers a keypad and a keyboard; Ann takes the keypad.
    waitUntil("the lock's avatars", [] { return allShown<LoginAvatarView>().size() == 2; });
    step("lock-avatars");
    {
        // The lock is dark, and so is the bar over it from the first look after the relaunch; each
        // generic avatar shows its light glyph (a keypad's keys, a keyboard's), not a dark disc.
        const auto shot = screenshot();
        const double width = ui::Screen::mainScreen()->bounds().width();
        check(luminance(shot, {0, 0, width, 20}) < 0.2, "the status bar over the lock is dark");
        for (const auto& avatar : allShown<LoginAvatarView>()) {
            const auto& picture = static_cast<LoginAvatarView&>(*avatar).iconImageView();
            const gfx::Rect r = picture->convertRectToView(picture->bounds(), nullptr);
            int light = 0;
            const double k = shot->scale();
            for (double y = r.y(); y < r.maxY(); y += 1)
                for (double x = r.x(); x < r.maxX(); x += 1) {
                    const auto p = shot->bitmap()->pixel(int(x * k), int(y * k));
                    if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
                }
            check(light > 20, "a generic avatar shows its glyph (" + std::to_string(light) + " light points)");
        }
    }
    for (const auto& avatar : allShown<LoginAvatarView>())
        if (static_cast<LoginAvatarView&>(*avatar).securityType() == QNAccount::SecurityTypePin)
            tap(Element{avatar, avatar->bounds(), "the keypad's avatar"});
    settle(1);
    unlockWith("1234");
    waitFor("Photos");
    step("restarted");
    check(shownTheme() == chosen, "the chosen theme is back after the restart, not " + shownTheme());
    openSettings();
    waitFor("Bob");
    step("settings-after-restart");
    check(security().accounts().size() == 2 && security().accounts().back()->name() == "Bob",
          "both accounts are kept");

    // The Auto Lock row names the lock type chosen on its own screen as soon as the list is back.
    {
        const auto row = find("Bob").screenRect();
        const gfx::Point from{row.midX(), row.midY()};
        auto rowShown = [&] {
            const auto rows = findAll("Auto Lock");
            return !rows.empty() && underFinger(rows.front()) && clearOfBars(rows.front());
        };
        for (int stroke = 0; stroke < 6 && !rowShown(); ++stroke) {
            screen().drag(from, {from.x, from.y - 150}, 6, 0.12);
            settle();
        }
    }
    // What the row shows: its title and the lock type beside it.
    auto autoLockRow = [&] {
        ui::View::Ptr view = find("Auto Lock").view;
        while (view && !dynamic_cast<ui::TableViewCell*>(view.get())) view = view->superview();
        check(view != nullptr, "the Auto Lock row is a row of the list");
        return textsIn(Element{view, view->bounds(), "the Auto Lock row"});
    };
    auto chooseAutoLock = [&](const std::string& type, const std::string& before) {
        check(autoLockRow() == std::vector<std::string>{"Auto Lock", before}, "the Auto Lock row says " + before);
        tap("Auto Lock");
        waitFor("Timer");
        tap(type);
        settle();
        tap("Settings");
        waitFor("Auto Lock");
        waitForQuiet();
        step("auto-lock-" + type);
        const auto texts = autoLockRow();
        check(texts == std::vector<std::string>{"Auto Lock", type},
              "back from its screen, the Auto Lock row says " + type + ", not " +
                  (texts.size() > 1 ? texts.back() : std::string("nothing")));
    };
    chooseAutoLock("High", "Medium");
    chooseAutoLock("Medium", "High");
}

} // namespace journeys
