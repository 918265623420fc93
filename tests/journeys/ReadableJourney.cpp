// Texts and controls read on the theme's dark ground: the Bluetooth sender's "Outgoing Transfers"
// header, the footers of the wrong-PIN lists, a switch turned on (in the theme's accent, not the
// toolkit's blue), and the titles of the security-type chooser.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Switch.h"
#include "Platform/UIKit/TableView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

namespace journeys {

namespace {

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminanceOf(const gfx::Pixel& p) {
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

// The contrast ratio (1..21) of a text's ink against its ground, in a rectangle (screen points) of
// an upright screenshot: the ground is the commonest colour, the ink the commonest colour left
// once the ground and the colours next to it (smoothing, noise) are set aside. A light shadow
// under dark glyphs is outnumbered by the glyphs, so it does not pass for the ink.
double inkContrast(const gfx::Image::Ptr& shot, const gfx::Rect& r) {
    const auto& bitmap = *shot->bitmap();
    const double s = shot->scale();
    struct Bin {
        int count = 0;
        double luminance = 0;
    };
    std::map<std::array<int, 3>, Bin> bins;
    for (int y = std::max(0, int(r.y() * s)); y < std::min(bitmap.height(), int(r.maxY() * s)); ++y)
        for (int x = std::max(0, int(r.x() * s)); x < std::min(bitmap.width(), int(r.maxX() * s)); ++x) {
            const auto p = bitmap.pixel(x, y);
            auto& bin = bins[{p.r / 16, p.g / 16, p.b / 16}];
            ++bin.count;
            bin.luminance += luminanceOf(p);
        }
    if (bins.empty()) return 1;
    auto most = [&](auto keep) {
        auto best = bins.end();
        for (auto it = bins.begin(); it != bins.end(); ++it)
            if (keep(it->first) && (best == bins.end() || it->second.count > best->second.count)) best = it;
        return best;
    };
    const auto ground = most([](const auto&) { return true; });
    const auto near = [&](const std::array<int, 3>& k) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(k[i] - ground->first[i]) > 1) return false;
        return true;
    };
    const auto ink = most([&](const auto& k) { return !near(k); });
    if (ink == bins.end()) return 1;
    const double g = ground->second.luminance / ground->second.count;
    const double t = ink->second.luminance / ink->second.count;
    return (std::max(g, t) + 0.05) / (std::min(g, t) + 0.05);
}

} // namespace

JOURNEY(Readable) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Trips");
    std::filesystem::create_directories(documents());
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1", documents() + "/beach.png"),
          "ffmpeg made the picture");
    launch();
    unlockWith("1234");
    waitFor("Trips");
    const auto theme = HXThemeManager::defaultManager().currentTheme();
    check(theme != nullptr, "a theme is loaded");

    // What cannot be read, each named, gathered so that one run shows them all (the journey goes on
    // past each and fails at its end).
    std::vector<std::string> unreadable;
    // A text element whose ink reads on its ground (4.5:1, the least for body text).
    auto checkReads = [&](const Element& text, const std::string& what) {
        const double contrast = inkContrast(screenshot(), text.screenRect());
        if (contrast < 4.5) unreadable.push_back(what + " reads at " + std::to_string(contrast) + ":1 against its ground");
    };
    // Strokes the frontmost table slowly (no fling) towards its end, or its start, until the text
    // shows where a finger reaches it.
    auto scrollTo = [&](const std::string& shows, bool towardsEnd = true) {
        for (int i = 0; i < 16; ++i) {
            for (const auto& e : findAll(shows))
                if (underFinger(e)) return;
            const auto tables = allShown<ui::TableView>();
            check(!tables.empty(), "a table to scroll to \"" + shows + "\"");
            const auto from = Element{tables.back(), tables.back()->bounds(), "the table"}.center();
            screen().drag(from, {from.x, from.y + (towardsEnd ? -120 : 120)}, 12, 1.2);
            settle();
        }
        fail("\"" + shows + "\" never showed");
    };

    tap("Trips");
    waitFor(pad() ? "TRIPS" : "No Photos or Videos");
    // The Add menu's pictures stand out from the menu's dark ground (3:1, the least for a picture
    // that tells what its row does): on the iPad they were drawn for the light content around it.
    tap(pad() ? "crumb-add" : "toolbar-add");
    waitFor("Camera Roll");
    waitForQuiet();
    step("add-menu");
    for (const char* picture : {"add-new-folder", "add-album", "add-browser"}) {
        const double contrast = inkContrast(screenshot(), find(picture, false).screenRect());
        if (contrast < 3)
            unreadable.push_back(std::string("the Add menu's ") + picture + " stands at " +
                                 std::to_string(contrast) + ":1 against the menu");
    }
    if (pad()) {
        // Away from every control, the popover's dimmed surroundings take a tap as "close".
        tapAt({8, ui::Screen::mainScreen()->bounds().height() / 2});
    } else {
        tap("Cancel");
    }
    waitGone("Camera Roll");

    // One picture in, sent by Bluetooth: the sender's table header reads.
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the picture in the vault", [&] { return holds(library + "/Trips", "beach"); }, 30);
    if (!pad()) {
        waitFor("1 files imported");
        tap("Done");
    }
    waitUntil("the picture listed", [] { return !allShown<GridPhotoCell>().empty(); }, 30);
    if (pad()) {
        waitUntil("the picture behind the popover", [&] { return !allShown<GridPhotoCell>().empty(); }, 30);
        tapAt({400, 900});
        waitGone("USB Import");
    }
    const auto at = waitForShown<GridPhotoCell>("a picture").center();
    waitForQuiet();
    screen().touchesDown({at});
    for (int i = 0; i < 24; ++i) clock.advance(0.05);
    screen().touchesUp();
    settle();
    tap("Share");
    tap("Bluetooth");
    waitFor("Outgoing Transfers");
    step("outgoing-transfers");
    {
        // The device picker's scrim dims the screen behind it: the header is read in the picture
        // of the header itself.
        const auto header = find("Outgoing Transfers", false);
        const auto ground = header.view->superview();
        check(ground != nullptr, "the header's label lies on the header");
        const double contrast =
            inkContrast(ground->snapshot(), header.view->convertRectToView(header.rect, ground.get()));
        if (contrast < 4.5)
            unreadable.push_back("the \"Outgoing Transfers\" header reads at " + std::to_string(contrast) +
                                 ":1 against its ground");
    }
    tap("Cancel"); // the device picker's, which ends the sending
    waitGone("Outgoing Transfers");
    if (!pad()) tap("Local"); // back to the root, where the toolbar has the settings
    settle(1);

    // Settings: the wrong-PIN list's footer.
    if (pad()) tap("crumb-sidebar");
    tap(pad() ? "sidebar-settings" : "toolbar-settings");
    waitFor("Add Account");
    const std::string attempts = fnd::localized("MaxLoginAttempts");
    scrollTo(attempts);
    tap(attempts);
    const std::string attemptsFooter = fnd::localized("MaxLoginAttempsFooter");
    waitFor(attemptsFooter);
    step("max-attempts-list");
    checkReads(find(attemptsFooter, false), "the footer of the wrong-PIN list");
    // Pushed under the settings' translucent bar, the list begins below it.
    check(clearOfBars(find("Disabled", false)), "the wrong-PIN list's first choice lies below the bar");
    tap("Settings");
    waitGone(attemptsFooter);

    // The security log, under the same bar: its newest entry, this launch's login, can be read.
    scrollTo("Security Log");
    tap("Security Log");
    waitGone("Add Account");
    const auto logins = findAll("ok");
    check(!logins.empty(), "the security log shows the login");
    const Element newest =
        *std::min_element(logins.begin(), logins.end(), [](const Element& a, const Element& b) {
            return a.screenRect().y() < b.screenRect().y();
        });
    step("security-log");
    check(clearOfBars(newest), "the security log's newest entry lies below the bar");
    tap("Settings");
    waitFor("Add Account");

    // The decoy switched on: the switch wears the theme's accent; its wrong-PIN list's footer reads.
    const std::string decoy = fnd::localized("Mirandel");
    scrollTo(decoy);
    tap(decoy);
    waitUntil("the decoy's switch", [] { return !allShown<ui::Switch>().empty(); });
    const auto toggle = allShown<ui::Switch>().front();
    tap(Element{toggle, toggle->bounds(), "the decoy's switch"});
    const std::string wrongPins = fnd::localized("Invalid PIN Attempts");
    waitFor(wrongPins);
    settle(1);
    step("decoy-on");
    {
        // The rows were made again when the decoy joined: the switch shown now.
        const auto toggle = allShown<ui::Switch>().front();
        const auto accent = theme->colorForConstant("AccentColor");
        check(accent.has_value(), "the theme names its accent");
        const auto shot = screenshot();
        // The track's left end, clear of the knob that sits on the right while on.
        const auto r = Element{toggle, toggle->bounds(), "the switch"}.screenRect();
        const auto p = shot->bitmap()->pixel(int((r.x() + 10) * shot->scale()), int(r.midY() * shot->scale()));
        const int off = std::abs(p.r - int(accent->red() * 255)) + std::abs(p.g - int(accent->green() * 255)) +
                        std::abs(p.b - int(accent->blue() * 255));
        if (off > 30)
            unreadable.push_back("the switch's track is (" + std::to_string(p.r) + "," + std::to_string(p.g) + "," +
                                 std::to_string(p.b) + "), not the theme's accent");
    }
    tap(wrongPins);
    const auto help = fnd::localized("AutoLoginHelpMessage", "Security");
    // The maximum of wrong PINs (3) does not come before the decoy's count (3): no warning follows.
    waitFor(help);
    settle(1);
    step("decoy-list");
    checkReads(find(help, false), "the footer of the decoy's wrong-PIN list");
    tap(decoy);
    waitFor(fnd::localized("Settings"));
    tap("Settings");
    waitGone(wrongPins);

    // The security-type chooser of a new account: its page's title and text read on its ground.
    scrollTo("Add Account", false);
    tap("Add Account");
    waitFor("Lock");
    tap("Lock");
    waitFor("Next");
    settle(1);
    step("security-types");
    checkReads(find(fnd::localized("SecuritySettingsKeypadHeader"), false), "the chooser's title");

    std::string all;
    for (const auto& line : unreadable) all += "\n  " + line;
    check(unreadable.empty(), "not in the theme's readable colours:" + all);
}

} // namespace journeys
