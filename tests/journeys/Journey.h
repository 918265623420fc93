#pragma once
// The whole application driven as a person drives it, on the iPhone frame or the iPad frame: the
// real delegate in-process on the headless backend, a fresh sandbox in the test's tmp folder, the
// manual clock. Controls are found by what they show (a label's or a cell's text, a button's
// title or image name, a segment's or a tab's title, a text field's text or placeholder) and
// touched through the backend's input path, so a control that a finger cannot reach fails the
// journey. A step that fails writes the screen and the view tree into the build folder and stops
// the journey. See tests/journeys/README.md.

#include "Classes/Frame/AppDelegateFixture.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"
#include "support/MediaClips.h"

namespace testsupport {
class MorwenthService;
}

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace journeys {

enum class Device { iPhone, iPad };
std::string deviceName(Device device);
inline void PrintTo(Device device, std::ostream* out) { *out << deviceName(device); }

// The first view of that class showing on screen, top left first (a grid's first cell, a bar).
template <class Kind> ui::View::Ptr firstShown() {
    ui::View::Ptr best;
    gfx::Rect bestRect;
    std::function<void(const ui::View::Ptr&)> walk = [&](const ui::View::Ptr& view) {
        if (view->isHidden()) return;
        if (dynamic_cast<Kind*>(view.get())) {
            const auto r = view->convertRectToView(view->bounds(), nullptr);
            if (!best || r.y() < bestRect.y() || (r.y() == bestRect.y() && r.x() < bestRect.x())) {
                best = view;
                bestRect = r;
            }
        }
        for (const auto& sub : view->subviews()) walk(sub);
    };
    for (const auto& window : ui::Application::sharedApplication().windows())
        if (!window->isHidden()) walk(window);
    return best;
}

// Every view of that class showing on screen (not hidden, not faded out), in the order the tree
// holds them.
template <class Kind> std::vector<ui::View::Ptr> allShown() {
    std::vector<ui::View::Ptr> found;
    std::function<void(const ui::View::Ptr&)> walk = [&](const ui::View::Ptr& view) {
        if (view->isHidden() || view->alpha() < 0.01) return;
        if (dynamic_cast<Kind*>(view.get())) found.push_back(view);
        for (const auto& sub : view->subviews()) walk(sub);
    };
    for (const auto& window : ui::Application::sharedApplication().windows())
        if (!window->isHidden()) walk(window);
    return found;
}

// Something a person sees on the screen: the view that shows it, where (in the view's bounds),
// and the text or image name it shows.
struct Element {
    ui::View::Ptr view;
    gfx::Rect rect;
    std::string shows;
    // Its rectangle and centre in the screen's space.
    gfx::Rect screenRect() const;
    gfx::Point center() const;
};

enum class Direction { Up, Down, Left, Right };

// Thrown to stop a journey at its first failed step; the failure itself is already recorded.
struct JourneyStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Journey : public frametest::AppDelegateTest, public ::testing::WithParamInterface<Device> {
protected:
    Journey();
    ~Journey() override;

    Device device() const { return GetParam(); }
    bool pad() const { return device() == Device::iPad; }

    // The process starts (the device's own delegate); quit() and restart() end it, restart()
    // dropping what the process held so the next launch reads only the sandbox.
    void launch();
    void restart();

    // Finding what shows. The exact text, or the image's name; the frontmost match a finger can
    // reach unless `reachable` is false (then any visible one).
    std::vector<Element> findAll(const std::string& shows) const;
    Element find(const std::string& shows, bool reachable = true);
    bool sees(const std::string& shows) const;
    // A finger at the element's centre lands on it (nothing covers it).
    static bool underFinger(const Element& element);
    // No navigation bar, toolbar or status bar lies over any part of it.
    static bool clearOfBars(const Element& element);
    int count(const std::string& shows) const;
    // Every text and image name shown now, top to bottom, left to right.
    std::vector<std::string> visibleTexts() const;
    // The texts shown inside the element's view (a cell, a bar), in reading order.
    std::vector<std::string> textsIn(const Element& element) const;

    // Actions, each through the input path, each followed by a short settle. A control named by
    // its text is waited for: the screen's animations end (3 s at most), then it must show where a
    // finger reaches it within `seconds`.
    Element reach(const std::string& shows, double seconds = 3);
    void waitForQuiet(double seconds = 3);
    void tap(const std::string& shows);
    void tap(const Element& element);
    void tapAt(gfx::Point screenPoint);
    // A second tap on the point, counted by the screen as the first's double.
    void doubleTapAt(gfx::Point screenPoint);
    void longPress(const std::string& shows);
    // A quick stroke across the element's centre (or the screen's) in that direction, as the
    // person holding the device sees it (sideways, the interface's left).
    void swipe(const std::string& shows, Direction direction, double distance = 150);
    void swipe(Direction direction, double distance = 150);
    void typeText(const std::string& text);
    void rotate(ui::DeviceOrientation orientation);

    // Waiting: the manual clock moves (and the main loop runs work from other threads) until the
    // condition holds, at most `seconds` of clock time; the step fails when it never does. The
    // condition is looked at every tick, or every `every` seconds when it is costly (a screenshot).
    void waitUntil(const std::string& what, const std::function<bool()>& condition, double seconds = 10,
                   double every = 0);
    void waitFor(const std::string& shows, double seconds = 10);
    void waitGone(const std::string& shows, double seconds = 10);
    // The first shown view of that class (tree order), waited for, as an element to touch.
    template <class Kind> Element waitForShown(const std::string& what) {
        waitUntil(what + " shown", [] { return !allShown<Kind>().empty(); });
        const auto view = allShown<Kind>().front();
        return {view, view->bounds(), what};
    }
    void settle(double seconds = 0.6) { frametest::AppDelegateTest::settle(seconds); }

    // What a person sees: a picture of the screen, upright; a rectangle (screen space) not black.
    gfx::Image::Ptr screenshot();
    bool notBlack(const gfx::Rect& screenRect);
    static double difference(const gfx::Image::Ptr& a, const gfx::Image::Ptr& b);
    // Of an upright screenshot: the mean relative luminance (0 black .. 1 white) of a rectangle
    // (screen points), and the contrast ratio (1..21) of the text an element shows against the
    // ground it lies on (the rectangle's commonest colour against the colour furthest from it).
    static double luminance(const gfx::Image::Ptr& shot, const gfx::Rect& screenRect);
    static double textContrast(const gfx::Image::Ptr& shot, const gfx::Rect& screenRect);
    // Everything shown that a person turned with the status bar could not read: drawn at another
    // turn than the interface's, or (texts and controls) reaching past the screen's edge after what
    // clips it, or lying under the status bar. One line each; empty when all is well.
    std::vector<std::string> misplaced() const;
    // Fails the step, naming what is misplaced, unless nothing is.
    void checkUpright(const std::string& where);

    // In the open account's root: a folder made through the Add menu and named in place, waited
    // for on disk under `library` (the account's media folder) and on screen; then opened.
    void makeFolder(const std::string& library, const std::string& name);
    void openFolder(const std::string& name);
    // In a list being edited, picks the row that shows the text by the round mark at its left.
    void pickRow(const std::string& shows);
    // On the iPhone, strokes up (four at most) until the text shows; the iPad's grid shows it all.
    void scrollUntilSeen(const std::string& shows);
    // Shows an area of the root ("Local", "Shared"...): the iPhone's segment, the lower of two
    // matches; the iPad's side bar row.
    void showArea(const std::string& name);
    // Opens Settings (the iPhone's toolbar button, the iPad's side bar) and the settings row that
    // shows the text, stroking the list up until it shows.
    void openSettingsRow(const std::string& row);
    // In the empty Shared area, registers the address at the fake service, then confirms the
    // registration there for this device once it has arrived.
    void registerForSharing(testsupport::MorwenthService& service, const std::string& email);

    // Writes the screen into the build folder as <journey>-<device>-<nn>-<name>.png.
    void step(const std::string& name);
    // The same of another screen (a TV's), as it is drawn.
    void step(const std::string& name, backend::Headless& other);
    // Records a failure with the view tree and a screenshot, and stops the journey.
    [[noreturn]] void fail(const std::string& message);
    void check(bool condition, const std::string& message) {
        if (!condition) fail(message);
    }

    // Files: the md5 of a file's bytes; the first file of that name under a folder, or "";
    // whether a name starting so lies under a folder; the sandbox's folders.
    static std::string md5(const std::string& path);
    static std::string findUnder(const std::string& folder, const std::string& name);
    static bool holds(const std::string& folder, const std::string& prefix);
    std::string documents() const;

    // Media made once per build and shared by both devices and every journey that asks for the
    // same: what `command` writes to the file named last on its line (left off here) is kept in
    // the build folder under the command's md5 and copied to `path`; false when the command fails.
    static bool madeOnce(const std::string& command, const std::string& path);
    // testsupport::makeClip's clip, kept likewise and copied into `dir`; its path, or "".
    static std::string clip(const std::filesystem::path& dir, const testsupport::ClipSpec& spec);
    std::string root() const { return sandbox.dir().path().string(); }

    // The view tree of every visible window, one view a line.
    std::string viewTree() const;

    backend::Headless& screen();

private:
    std::string journeyName() const;
    std::unique_ptr<backend::Headless> headless_;
    int steps_ = 0;
};

} // namespace journeys

// A journey: a test run once on each device frame.
#define JOURNEY(Name)                                                                                  \
    class Name##Journey : public ::journeys::Journey {};                                               \
    INSTANTIATE_TEST_SUITE_P(Devices, Name##Journey,                                                   \
                             ::testing::Values(::journeys::Device::iPhone, ::journeys::Device::iPad), \
                             [](const auto& info) { return ::journeys::deviceName(info.param); });    \
    TEST_P(Name##Journey, Run)
