#include "journeys/Journey.h"

#include "Classes/Frame/iPad/iPadOstrelAppDelegate.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/ImageName.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TabBar.h"
#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/MorwenthService.h"
#include "support/Screenshots.h"

#include <cairo.h>
#include <cxxabi.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csetjmp>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <unistd.h>

namespace journeys {

std::string deviceName(Device device) { return device == Device::iPad ? "ipad" : "iphone"; }

namespace {

constexpr double kTick = 0.05;
// Seconds of the machine's own time that work on other threads gets once a wait's clock time is
// up, before the wait says what it waits for (and waits on: a loaded machine is slow, not wrong).
constexpr double kWorkGraceSeconds = 10;

std::string className(const ui::View& view) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(view).name();
    std::free(name);
    return text;
}

// An image's name as a person would say it: without its folder, "@2x" and extension.
std::optional<std::string> shownName(const gfx::Image::Ptr& image) {
    auto name = gfx::imageName(image);
    if (!name) return std::nullopt;
    std::string text = *name;
    if (auto slash = text.rfind('/'); slash != std::string::npos) text.erase(0, slash + 1);
    if (auto dot = text.rfind('.'); dot != std::string::npos && dot > 0) text.erase(dot);
    if (text.size() > 3 && text.ends_with("@2x")) text.erase(text.size() - 3);
    return text;
}

bool isInsideButton(const ui::View& view) {
    return dynamic_cast<const ui::Button*>(view.superview().get()) != nullptr;
}

// What one view shows, each with its rectangle in the view's bounds.
void shownBy(const ui::View::Ptr& view, std::vector<Element>& out) {
    const gfx::Rect bounds = view->bounds();
    auto add = [&](const std::string& text, gfx::Rect rect) {
        if (!text.empty()) out.push_back({view, rect, text});
    };
    if (auto* button = dynamic_cast<ui::Button*>(view.get())) {
        if (auto title = button->currentTitle()) add(*title, bounds);
        if (auto name = shownName(button->currentImage())) add(*name, bounds);
        if (auto name = shownName(button->currentBackgroundImage())) add(*name, bounds);
    } else if (auto* label = dynamic_cast<ui::Label*>(view.get())) {
        if (!isInsideButton(*view)) add(label->text(), bounds);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(view.get())) {
        if (!isInsideButton(*view))
            if (auto name = shownName(image->image())) add(*name, bounds);
    } else if (auto* field = dynamic_cast<ui::TextField*>(view.get())) {
        add(field->text().empty() ? field->placeholder() : field->text(), bounds);
    } else if (auto* segments = dynamic_cast<ui::SegmentedControl*>(view.get())) {
        const auto rects = segments->segmentRects();
        for (std::size_t i = 0; i < rects.size() && i < segments->numberOfSegments(); ++i)
            add(segments->titleForSegmentAtIndex(i), rects[i]);
    } else if (auto* tabs = dynamic_cast<ui::TabBar*>(view.get())) {
        for (const auto& item : tabs->items())
            if (auto itemView = tabs->viewForItem(item))
                add(item->title(), itemView->convertRectToView(itemView->bounds(), view.get()));
    }
}

// The part of a rectangle of the view that no clipping ancestor and no screen edge cuts away,
// in the screen's space; empty when hidden by any ancestor.
gfx::Rect visiblePart(const ui::View& view, gfx::Rect rect, gfx::Rect screenBounds) {
    gfx::Rect visible = view.layer()->convertRectToLayer(rect, nullptr);
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) return {};
        if (v != &view && v->clipsToBounds())
            visible = gfx::intersection(visible, v->layer()->convertRectToLayer(v->bounds(), nullptr));
    }
    return gfx::intersection(visible, screenBounds);
}

std::vector<std::shared_ptr<ui::Window>> shownWindows() {
    std::vector<std::shared_ptr<ui::Window>> shown;
    for (const auto& w : ui::Application::sharedApplication().windows())
        if (!w->isHidden() && w->alpha() >= 0.01) shown.push_back(w);
    return shown;
}

void walk(const ui::View::Ptr& view, const std::function<void(const ui::View::Ptr&)>& visit) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    visit(view);
    auto subviews = view->subviews();
    for (const auto& sub : subviews) walk(sub, visit);
}

gfx::Rect screenBounds() { return ui::Screen::mainScreen()->bounds(); }

std::shared_ptr<ui::Window> windowAt(gfx::Point p) {
    auto windows = shownWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isUserInteractionEnabled() && (*it)->frame().contains(p)) return *it;
    return nullptr;
}

// A finger at the element's centre lands on it: the view hit there is the element's or one that
// holds it (a label in a cell, a title in a button).
bool reachable(const Element& e) {
    const gfx::Point p = e.center();
    auto window = windowAt(p);
    if (!window) return false;
    auto hit = window->hitTest(window->layer()->convertPointFromLayer(p, nullptr), nullptr);
    if (!hit) return false;
    if (hit == e.view || hit->isDescendantOfView(e.view.get()) || e.view->isDescendantOfView(hit.get())) return true;
    // A clear control laid over a picture or a text of its own (an icon under a button of the same
    // place) takes the finger for it: the two meet at most two levels above what shows.
    if (!dynamic_cast<ui::Control*>(hit.get())) return false;
    const ui::View* up = e.view->superview().get();
    for (int level = 0; up && level < 2; ++level, up = up->superview().get())
        if (hit->isDescendantOfView(up)) return true;
    return false;
}

// As each frame of the window does before drawing: pending layout runs, so what shows (a bar
// button enabled a moment ago) is what a finger meets.
void layOut() {
    for (const auto& window : shownWindows()) window->layoutIfNeeded();
}

// What showed at the last look, kept while no layer changed and the same windows show: a journey
// asks again and again while it waits (every few milliseconds of a wait for work from other
// threads), and a walk of the whole tree costs far more than the question.
struct ShownLook {
    bool valid = false;
    std::uint64_t changes = 0;
    std::vector<const ui::Window*> windows;
    gfx::Rect screen;
    std::vector<Element> all;
};

ShownLook& lastShownLook() {
    static ShownLook look;
    return look;
}

// The views kept must not outlive the process they were shown in.
void forgetShownLook() { lastShownLook() = ShownLook{}; }

std::vector<Element> everythingShown() {
    layOut();
    const auto windows = shownWindows();
    std::vector<const ui::Window*> showing;
    for (const auto& window : windows) showing.push_back(window.get());
    const std::uint64_t changes = gfx::Layer::changeCount();
    const gfx::Rect screen = screenBounds();
    auto& last = lastShownLook();
    if (last.valid && last.changes == changes && last.windows == showing && last.screen == screen) return last.all;
    std::vector<Element> all;
    for (const auto& window : windows)
        walk(window, [&](const ui::View::Ptr& view) {
            std::vector<Element> shown;
            shownBy(view, shown);
            for (auto& e : shown) {
                const gfx::Rect visible = visiblePart(*view, e.rect, screen);
                if (visible.width() < 1 || visible.height() < 1) continue;
                if (!visible.contains(e.center())) continue;
                all.push_back(std::move(e));
            }
        });
    last = ShownLook{true, changes, std::move(showing), screen, all};
    return all;
}

} // namespace

gfx::Rect Element::screenRect() const { return view->layer()->convertRectToLayer(rect, nullptr); }

gfx::Point Element::center() const {
    return view->layer()->convertPointToLayer({rect.x() + rect.width() / 2, rect.y() + rect.height() / 2}, nullptr);
}

Journey::Journey() {
    // A failure left by an earlier run would read as this run's.
    std::error_code ec;
    for (const char* kind : {".png", ".txt"})
        std::filesystem::remove(testsupport::screenshotFolder("journeys") / (journeyName() + "-failed" + kind), ec);
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(pad() ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone));
}

Journey::~Journey() {
    forgetShownLook();
    headless_.reset();
}

void Journey::launch() {
    forgetShownLook();
    // As the program's start does: the platform movie player decodes with the FFmpeg player.
    FFMoviePlayerEngine::install();
    if (pad())
        delegate = std::make_shared<iPadOstrelAppDelegate>();
    else
        delegate = std::make_shared<OstrelAppDelegate>();
    headless_ = std::make_unique<backend::Headless>();
    app().setDelegate(delegate);
    app().launch();
    settle(1.5);
}

void Journey::restart() {
    forgetShownLook();
    headless_.reset();
    quit();
    AccountsFixture::restart();
    frametest::resetServices();
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(pad() ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone));
    launch();
}

backend::Headless& Journey::screen() {
    if (!headless_) headless_ = std::make_unique<backend::Headless>();
    return *headless_;
}

std::vector<Element> Journey::findAll(const std::string& shows) const {
    std::vector<Element> found;
    for (auto& e : everythingShown())
        if (e.shows == shows) found.push_back(std::move(e));
    return found;
}

Element Journey::find(const std::string& shows, bool mustBeReachable) {
    auto found = findAll(shows);
    if (found.empty()) fail("nothing shows \"" + shows + "\"");
    if (!mustBeReachable) return found.back();
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (reachable(*it)) return *it;
    const auto r = found.back().screenRect();
    std::ostringstream where;
    where << "\"" << shows << "\" shows at (" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
          << ") but a finger there lands on something else (covered or not touchable)";
    fail(where.str());
}

bool Journey::underFinger(const Element& element) { return reachable(element); }

bool Journey::clearOfBars(const Element& element) {
    layOut();
    const gfx::Rect shown = element.screenRect();
    auto overlaps = [&](const gfx::Rect& bar) {
        const auto under = gfx::intersection(shown, bar);
        return under.width() > 2 && under.height() > 2;
    };
    if (overlaps(ui::Application::sharedApplication().statusBarFrame())) return false;
    bool clear = true;
    for (const auto& window : shownWindows())
        walk(window, [&](const ui::View::Ptr& view) {
            if (view == element.view || element.view->isDescendantOfView(view.get())) return;
            if (!dynamic_cast<ui::NavigationBar*>(view.get()) && !dynamic_cast<ui::Toolbar*>(view.get())) return;
            if (overlaps(visiblePart(*view, view->bounds(), screenBounds()))) clear = false;
        });
    return clear;
}

bool Journey::sees(const std::string& shows) const { return !findAll(shows).empty(); }

int Journey::count(const std::string& shows) const { return int(findAll(shows).size()); }

std::vector<std::string> Journey::visibleTexts() const {
    auto all = everythingShown();
    std::stable_sort(all.begin(), all.end(), [](const Element& a, const Element& b) {
        const auto pa = a.center(), pb = b.center();
        if (std::abs(pa.y - pb.y) > 4) return pa.y < pb.y;
        return pa.x < pb.x;
    });
    std::vector<std::string> texts;
    for (const auto& e : all) texts.push_back(e.shows);
    return texts;
}

std::vector<std::string> Journey::textsIn(const Element& element) const {
    std::vector<Element> inside;
    for (auto& e : everythingShown())
        if (e.view == element.view || e.view->isDescendantOfView(element.view.get())) inside.push_back(std::move(e));
    std::stable_sort(inside.begin(), inside.end(), [](const Element& a, const Element& b) {
        const auto pa = a.center(), pb = b.center();
        if (std::abs(pa.y - pb.y) > 4) return pa.y < pb.y;
        return pa.x < pb.x;
    });
    std::vector<std::string> texts;
    for (const auto& e : inside) texts.push_back(e.shows);
    return texts;
}

namespace {

bool animating(const gfx::Layer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (sub && animating(*sub)) return true;
    return false;
}

} // namespace

void Journey::waitForQuiet(double seconds) {
    for (double waited = 0; waited < seconds; waited += kTick) {
        fnd::RunLoop::main().runPending();
        bool moving = false;
        for (const auto& window : shownWindows()) moving = moving || animating(*window->layer());
        if (!moving) return;
        clock.advance(kTick);
    }
}

Element Journey::reach(const std::string& shows, double seconds) {
    // As a person does: the screen comes to rest, then the control is looked for a while.
    waitForQuiet();
    for (double waited = 0; waited < seconds; waited += kTick) {
        auto found = findAll(shows);
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            if (reachable(*it)) return *it;
        fnd::RunLoop::main().runUntil([] { return false; }, 0.002);
        clock.advance(kTick);
    }
    return find(shows);
}

void Journey::tap(const std::string& shows) { tap(reach(shows)); }

void Journey::tap(const Element& element) { tapAt(element.center()); }

void Journey::tapAt(gfx::Point p) {
    layOut();
    screen().touchesDown({p});
    clock.advance(kTick);
    screen().touchesUp();
    settle();
}

void Journey::doubleTapAt(gfx::Point p) {
    layOut();
    screen().touchesDown({p});
    clock.advance(kTick);
    screen().touchesUp();
    clock.advance(kTick);
    screen().touchesDown({p}, 2);
    clock.advance(kTick);
    screen().touchesUp();
    settle();
}

void Journey::longPress(const std::string& shows) {
    const auto p = reach(shows).center();
    layOut();
    screen().touchesDown({p});
    for (int i = 0; i < 24; ++i) clock.advance(kTick);
    screen().touchesUp();
    settle();
}

namespace {

// Where a stroke in that direction, as the person holding the device sees it, ends on the
// (portrait) screen: the interface's axes turn with it.
gfx::Point strokeEnd(gfx::Point from, Direction direction, double distance) {
    gfx::Point v{0, 0};
    switch (direction) {
    case Direction::Up: v = {0, -distance}; break;
    case Direction::Down: v = {0, distance}; break;
    case Direction::Left: v = {-distance, 0}; break;
    case Direction::Right: v = {distance, 0}; break;
    }
    switch (ui::Application::sharedApplication().statusBarOrientation()) {
    case ui::InterfaceOrientation::Portrait: break;
    case ui::InterfaceOrientation::PortraitUpsideDown: v = {-v.x, -v.y}; break;
    case ui::InterfaceOrientation::LandscapeLeft: v = {-v.y, v.x}; break;
    case ui::InterfaceOrientation::LandscapeRight: v = {v.y, -v.x}; break;
    }
    return {from.x + v.x, from.y + v.y};
}

} // namespace

void Journey::swipe(const std::string& shows, Direction direction, double distance) {
    const auto from = reach(shows).center();
    screen().drag(from, strokeEnd(from, direction, distance), 6, 0.12);
    settle();
}

void Journey::swipe(Direction direction, double distance) {
    const auto b = screenBounds();
    const gfx::Point from{b.width() / 2, b.height() / 2};
    screen().drag(from, strokeEnd(from, direction, distance), 6, 0.12);
    settle();
}

void Journey::typeText(const std::string& text) {
    auto responder = app().firstResponder();
    check(responder && responder->acceptsTextInput(), "typing \"" + text + "\" with no text field taking it");
    screen().type(text);
    settle(0.3);
}

void Journey::rotate(ui::DeviceOrientation orientation) {
    ui::Device::currentDevice().setOrientation(orientation);
    ui::ViewController::attemptRotationToDeviceOrientation();
    settle(1);
}

void Journey::waitUntil(const std::string& what, const std::function<bool()>& condition, double seconds,
                        double every) {
    double sinceLook = every;
    for (double waited = 0;; waited += kTick, sinceLook += kTick) {
        fnd::RunLoop::main().runPending();
        const bool look = sinceLook >= every - kTick / 2 || waited >= seconds;
        if (look) {
            sinceLook = 0;
            if (condition()) return;
        }
        if (waited >= seconds) break;
        // Work finishing on other threads comes back through the main loop. A costly condition
        // is looked at once a look, not again each time that work arrives.
        if (look) {
            static const std::function<bool()> never = [] { return false; };
            fnd::RunLoop::main().runUntil(every > 0 ? never : condition, 0.02);
        }
        clock.advance(kTick);
    }
    // The clock's time is up. Work on other threads (a server's reply, a decoder, a copy) runs on
    // the machine's own time, slow on a loaded one: it gets a last chance with the clock standing
    // still, so what the clock drives (timers, animations) cannot come true in it. A costly
    // condition is looked at every tenth of a second of it.
    auto lastLook = std::chrono::steady_clock::now();
    const auto lookedAtTimes = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (every > 0 && now - lastLook < std::chrono::milliseconds(100)) return false;
        lastLook = now;
        return condition();
    };
    if (fnd::RunLoop::main().runUntil(lookedAtTimes, kWorkGraceSeconds)) return;
    // Said now, so that ctest's time-out, which ends a wait that never ends, shows what it was.
    std::fprintf(stderr, "journey: still waiting for %s after %d s of the clock and %d s of the machine's\n",
                 what.c_str(), int(seconds), int(kWorkGraceSeconds));
    testsupport::turnMainLoopUntil(lookedAtTimes);
}

void Journey::waitFor(const std::string& shows, double seconds) {
    waitUntil("\"" + shows + "\" to show", [&] { return sees(shows); }, seconds);
}

void Journey::waitGone(const std::string& shows, double seconds) {
    waitUntil("\"" + shows + "\" to go", [&] { return !sees(shows); }, seconds);
}

gfx::Image::Ptr Journey::screenshot() { return screen().uprightScreenshot(); }

bool Journey::notBlack(const gfx::Rect& r) {
    auto shot = screen().screenshot();
    if (!shot) return false;
    const auto& bitmap = *shot->bitmap();
    const double s = shot->scale();
    int lit = 0, total = 0;
    for (int y = int(r.y() * s); y < int((r.y() + r.height()) * s) && y < bitmap.height(); y += 3)
        for (int x = int(r.x() * s); x < int((r.x() + r.width()) * s) && x < bitmap.width(); x += 3, ++total) {
            const auto p = bitmap.pixel(std::max(0, x), std::max(0, y));
            if (p.r + p.g + p.b > 60) ++lit;
        }
    return total > 0 && lit * 10 > total;
}

std::vector<std::string> Journey::misplaced() const {
    layOut();
    auto& application = ui::Application::sharedApplication();
    // Which way the interface's x axis runs on the (portrait) screen.
    gfx::Point across{1, 0};
    switch (application.statusBarOrientation()) {
    case ui::InterfaceOrientation::Portrait: across = {1, 0}; break;
    case ui::InterfaceOrientation::PortraitUpsideDown: across = {-1, 0}; break;
    case ui::InterfaceOrientation::LandscapeLeft: across = {0, 1}; break;
    case ui::InterfaceOrientation::LandscapeRight: across = {0, -1}; break;
    }
    const gfx::Rect screen = screenBounds();
    const gfx::Rect statusBar = application.statusBarFrame();
    const gfx::Rect everywhere(-1e6, -1e6, 2e6, 2e6);
    // A control's frame may overhang an edge by a few points of its transparent margin.
    constexpr double kEdgeSlack = 3;
    std::vector<std::string> wrong;
    auto describe = [](const Element& e, const gfx::Rect& r, const char* why) {
        std::ostringstream line;
        line << "\"" << e.shows << "\" (" << className(*e.view) << " at " << r.x() << "," << r.y() << " " << r.width()
             << "x" << r.height() << ") " << why;
        return line.str();
    };
    for (const auto& e : everythingShown()) {
        const gfx::Point origin = e.view->layer()->convertPointToLayer({e.rect.x(), e.rect.y()}, nullptr);
        const gfx::Point right =
            e.view->layer()->convertPointToLayer({e.rect.x() + std::max(1.0, e.rect.width()), e.rect.y()}, nullptr);
        const double dx = right.x - origin.x, dy = right.y - origin.y;
        const double length = std::hypot(dx, dy);
        const gfx::Rect shown = visiblePart(*e.view, e.rect, everywhere);
        if (length > 0 && (dx * across.x + dy * across.y) / length < 0.99)
            wrong.push_back(describe(e, shown, "is turned away from the status bar's orientation"));
        // A picture on its own is a backdrop or an ornament, and may run under the bars.
        else if (dynamic_cast<const ui::ImageView*>(e.view.get()))
            continue;
        else if (shown.x() < screen.x() - kEdgeSlack || shown.y() < screen.y() - kEdgeSlack ||
                 shown.maxX() > screen.maxX() + kEdgeSlack || shown.maxY() > screen.maxY() + kEdgeSlack)
            wrong.push_back(describe(e, shown, "reaches past the screen's edge"));
        else if (const auto under = gfx::intersection(shown, statusBar); under.width() > kEdgeSlack && under.height() > kEdgeSlack)
            wrong.push_back(describe(e, shown, "lies under the status bar"));
    }
    return wrong;
}

void Journey::checkUpright(const std::string& where) {
    const auto wrong = misplaced();
    if (wrong.empty()) return;
    std::string message = where + ": not readable as turned:";
    for (const auto& line : wrong) message += "\n  " + line;
    fail(message);
}

double Journey::difference(const gfx::Image::Ptr& a, const gfx::Image::Ptr& b) {
    if (!a || !b) return 1;
    const auto& x = *a->bitmap();
    const auto& y = *b->bitmap();
    if (x.width() != y.width() || x.height() != y.height()) return 1;
    int differing = 0, total = 0;
    for (int row = 0; row < x.height(); row += 3)
        for (int col = 0; col < x.width(); col += 3, ++total) {
            const auto p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++differing;
        }
    return total ? double(differing) / total : 0;
}

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const gfx::Pixel& p) {
    return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
}

// The pixels of an upright screenshot inside a rectangle of screen points.
template <typename Visit> void eachPixel(const gfx::Image::Ptr& shot, const gfx::Rect& r, Visit visit) {
    if (!shot) return;
    const auto& bitmap = *shot->bitmap();
    const double s = shot->scale();
    for (int y = std::max(0, int(r.y() * s)); y < int((r.y() + r.height()) * s) && y < bitmap.height(); ++y)
        for (int x = std::max(0, int(r.x() * s)); x < int((r.x() + r.width()) * s) && x < bitmap.width(); ++x)
            visit(bitmap.pixel(x, y));
}

} // namespace

double Journey::luminance(const gfx::Image::Ptr& shot, const gfx::Rect& r) {
    double sum = 0;
    int n = 0;
    eachPixel(shot, r, [&](const gfx::Pixel& p) {
        sum += relativeLuminance(p);
        ++n;
    });
    return n ? sum / n : 0;
}

double Journey::textContrast(const gfx::Image::Ptr& shot, const gfx::Rect& r) {
    // The ground is the commonest colour (binned, so gradients and noise fall together); the text
    // is the pixel whose luminance lies furthest from it.
    std::map<int, std::pair<int, double>> bins;
    std::vector<double> all;
    eachPixel(shot, r, [&](const gfx::Pixel& p) {
        const double l = relativeLuminance(p);
        auto& bin = bins[(p.r / 16) * 256 + (p.g / 16) * 16 + p.b / 16];
        ++bin.first;
        bin.second += l;
        all.push_back(l);
    });
    if (all.empty()) return 1;
    const auto ground = std::max_element(bins.begin(), bins.end(), [](const auto& a, const auto& b) {
        return a.second.first < b.second.first;
    });
    const double g = ground->second.second / ground->second.first;
    double text = g;
    for (double l : all)
        if (std::abs(l - g) > std::abs(text - g)) text = l;
    return (std::max(g, text) + 0.05) / (std::min(g, text) + 0.05);
}

namespace {

// libpng reports its errors by longjmp, so this frame holds nothing that needs destroying.
bool writeJourneyPNGRows(png_structp png, png_infop info, FILE* file, const unsigned char* data, int width, int height,
                         int stride, bool alpha, png_byte* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        png_byte* to = row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = from[x];
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (!alpha) {
                *to++ = png_byte(r), *to++ = png_byte(g), *to++ = png_byte(b);
                continue;
            }
            const unsigned a = p >> 24;
            if (a != 0 && a != 255) { // premultiplied in the drawing, straight in the file
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            *to++ = png_byte(r), *to++ = png_byte(g), *to++ = png_byte(b), *to++ = png_byte(a);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

// A picture of the screen as a PNG file, quickly: each is looked at once and may be one of
// hundreds a run writes, so zlib's fastest level, rows straight from the drawing, no second pass
// to learn the size. What is not a drawing of the screen goes the general way.
bool writeJourneyPNG(const gfx::Image::Ptr& image, const std::string& path) {
    if (!image || !image->bitmap()) return false;
    const auto& bitmap = *image->bitmap();
    cairo_surface_t* surface = bitmap.surface();
    const auto format = surface ? cairo_image_surface_get_format(surface) : CAIRO_FORMAT_INVALID;
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
        const fnd::Data png = gfx::pngRepresentation(*image);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return !png.empty() && bool(out);
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return false;
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    // Of this process alone: the same journey may run in several processes at once.
    const std::string part = path + ".part-" + std::to_string(::getpid());
    FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(std::size_t(width) * (alpha ? 4 : 3));
    bool written = png && info && writeJourneyPNGRows(png, info, file, data, width, height, stride, alpha, row.data());
    png_destroy_write_struct(&png, &info);
    written = std::fclose(file) == 0 && written;
    return written && std::rename(part.c_str(), path.c_str()) == 0;
}

} // namespace

std::string Journey::journeyName() const {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    if (auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.ends_with("Journey")) name.erase(name.size() - 7);
    std::string lower;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (std::isupper(static_cast<unsigned char>(c)) && i > 0) lower += '-';
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower + "-" + deviceName(device());
}

void Journey::step(const std::string& name) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++steps_);
    const auto path = testsupport::screenshotFolder("journeys") / (journeyName() + "-" + number + "-" + name + ".png");
    EXPECT_TRUE(writeJourneyPNG(screen().uprightScreenshot(), path.string())) << path;
}

void Journey::step(const std::string& name, backend::Headless& other) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++steps_);
    const auto path = testsupport::screenshotFolder("journeys") / (journeyName() + "-" + number + "-" + name + ".png");
    EXPECT_TRUE(writeJourneyPNG(other.screenshot(), path.string())) << path;
}

void Journey::fail(const std::string& message) {
    const auto folder = testsupport::screenshotFolder("journeys");
    const std::string base = journeyName() + "-failed";
    writeJourneyPNG(screen().uprightScreenshot(), (folder / (base + ".png")).string());
    const std::string tree = viewTree();
    std::ofstream(folder / (base + ".txt")) << message << "\n\n" << tree;
    std::istringstream lines(tree);
    std::string shown, line;
    for (int n = 0; n < 200 && std::getline(lines, line); ++n) shown += line + "\n";
    ADD_FAILURE() << message << "\nthe screen: " << (folder / (base + ".png")).string() << "\nthe view tree (all of it in "
                  << (folder / (base + ".txt")).string() << "):\n"
                  << shown;
    throw JourneyStopped(message);
}

std::string Journey::viewTree() const {
    std::ostringstream out;
    const gfx::Rect screen = screenBounds();
    std::function<void(const ui::View::Ptr&, int)> dump = [&](const ui::View::Ptr& view, int depth) {
        if (view->isHidden() || view->alpha() < 0.01) return;
        const auto r = view->layer()->convertRectToLayer(view->bounds(), nullptr);
        out << std::string(std::size_t(depth) * 2, ' ') << className(*view) << " (" << r.x() << "," << r.y() << " "
            << r.width() << "x" << r.height() << ")";
        if (!view->isUserInteractionEnabled()) out << " no-touch";
        std::vector<Element> shown;
        shownBy(view, shown);
        for (const auto& e : shown) {
            const auto visible = visiblePart(*view, e.rect, screen);
            out << " \"" << e.shows << "\"" << (visible.width() < 1 || !visible.contains(e.center()) ? " (off screen)" : "");
        }
        out << "\n";
        for (const auto& sub : view->subviews()) dump(sub, depth + 1);
    };
    for (const auto& window : shownWindows()) dump(window, 0);
    return out.str();
}

std::string Journey::md5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fnd::md5Hex(std::string_view(bytes));
}

std::string Journey::findUnder(const std::string& folder, const std::string& name) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename() == name) return it->path().string();
    return {};
}

bool Journey::holds(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with(prefix)) return true;
    return false;
}

void Journey::makeFolder(const std::string& library, const std::string& name) {
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("New Folder");
    waitUntil("the new folder on disk", [&] { return exists(library + "/New Folder"); });
    typeText(std::string(10, '\b') + name + "\n");
    waitUntil(name + " on disk", [&] { return exists(library + "/" + name); });
    waitFor(name);
}

void Journey::openFolder(const std::string& name) {
    tap(name);
    // The iPad's trail shows the open folder in capitals; the iPhone's bar shows its name.
    std::string title = name;
    if (pad()) std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
    waitFor(title);
}

void Journey::pickRow(const std::string& shows) {
    const double y = reach(shows).center().y;
    for (const auto& mark : findAll("list-tag-off"))
        if (std::abs(mark.center().y - y) < 24) return tap(mark);
    fail("no mark beside " + shows);
}

void Journey::scrollUntilSeen(const std::string& shows) {
    for (int strokes = 0; strokes < 4 && !pad() && !sees(shows); ++strokes) swipe(Direction::Up, 300);
}

void Journey::showArea(const std::string& name) {
    if (pad()) tap("crumb-sidebar");
    auto all = findAll(name);
    check(!all.empty(), "the area " + name);
    tap(*std::max_element(all.begin(), all.end(), [](const Element& a, const Element& b) {
        return a.screenRect().y() < b.screenRect().y();
    }));
}

void Journey::openSettingsRow(const std::string& row) {
    if (pad()) {
        tap("crumb-sidebar");
        tap("sidebar-settings");
    } else {
        tap("toolbar-settings");
    }
    waitFor("Add Account");
    for (int i = 0; i < 6 && !sees(row); ++i) swipe(Direction::Up, 200);
    tap(row);
}

void Journey::registerForSharing(testsupport::MorwenthService& service, const std::string& email) {
    tap("Email");
    typeText(email);
    tap("Register");
    // The service confirms once the registration has reached it; once confirmed, the wait may
    // look at its condition again.
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    bool done = false;
    waitUntil(
        "the registration at the service",
        [&] {
            done = done || service.confirmRegistration(email, device);
            return done;
        },
        20);
}

std::string Journey::documents() const { return fnd::Sandbox::documentsDirectory(); }

namespace {

// Where made media is kept for the build: beside the program, so a clean build makes it afresh.
std::filesystem::path journeyMediaFolder() { return testsupport::screenshotFolder("journey-media"); }

// Journeys run side by side: what one makes lands under its final name in one rename, so another
// sees the whole file or none.
std::string journeyMediaPart(const std::string& key) {
    return key + ".part-" + std::to_string(::getpid());
}

bool copyMadeMedia(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

} // namespace

bool Journey::madeOnce(const std::string& command, const std::string& path) {
    const std::filesystem::path target(path);
    // The extension stays: it chooses the format the command writes.
    const std::string key = fnd::md5Hex(std::string_view(command)) + target.extension().string();
    const auto kept = journeyMediaFolder() / key;
    if (!std::filesystem::exists(kept)) {
        const auto part = journeyMediaFolder() / (journeyMediaPart(fnd::md5Hex(std::string_view(command))) + target.extension().string());
        if (testsupport::runCommand(command + " " + testsupport::shellQuote(part.string())).status != 0) return false;
        std::error_code error;
        std::filesystem::rename(part, kept, error);
        if (error) return false;
    }
    return copyMadeMedia(kept, target);
}

std::string Journey::clip(const std::filesystem::path& dir, const testsupport::ClipSpec& spec) {
    std::ostringstream what;
    what << spec.name << '|' << spec.width << 'x' << spec.height << '|' << spec.seconds << '|' << spec.fps << '|'
         << spec.codec << '|' << spec.audioFirst << '|' << spec.rotate << '|' << spec.audioTracks << '|' << spec.subtitle
         << '|' << spec.pictureSubtitle;
    const std::string key = fnd::md5Hex(std::string_view(what.str()));
    const auto kept = journeyMediaFolder() / key;
    if (!std::filesystem::exists(kept / spec.name)) {
        const auto part = journeyMediaFolder() / journeyMediaPart(key);
        std::error_code error;
        std::filesystem::remove_all(part, error);
        std::filesystem::create_directories(part, error);
        if (testsupport::makeClip(part, spec).empty()) return {};
        // Another journey may have kept the same clip meanwhile; either is as good.
        std::filesystem::rename(part, kept, error);
        std::filesystem::remove_all(part, error);
        if (!std::filesystem::exists(kept / spec.name)) return {};
    }
    const auto copy = dir / spec.name;
    return copyMadeMedia(kept / spec.name, copy) ? copy.string() : std::string();
}

} // namespace journeys
