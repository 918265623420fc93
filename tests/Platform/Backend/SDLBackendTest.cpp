#include "Platform/Backend/SDLBackend.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ui;

namespace {

class Pad : public View {
public:
    using View::View;
    std::vector<std::string> log;
    std::size_t most = 0;
    std::string typed;
    bool canBecomeFirstResponder() const override { return true; }
    bool acceptsTextInput() const override { return true; }
    void insertText(const std::string& t) override { typed += t; }
    void deleteBackward() override { typed += "<del>"; }
    void touchesBegan(const TouchSet& t, const Event* e) override { note("began", t, e); }
    void touchesMoved(const TouchSet& t, const Event* e) override { note("moved", t, e); }
    void touchesEnded(const TouchSet& t, const Event* e) override { note("ended", t, e); }

private:
    void note(const char* phase, const TouchSet&, const Event* e) {
        log.push_back(phase);
        most = std::max(most, e->touchesForView(this).size());
    }
};

// The SDL backend on SDL's dummy video driver: real windows and renderers, no display.
class SDLBackendTest : public testsupport::InterfaceTest {
protected:
    SDLBackendTest() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // Mouse events where a person would click a screen point, in the window's own coordinates.
    void mouse(Uint32 type, Point p) {
        auto* w = backend.windowFor(*Screen::mainScreen());
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(w->windowID()), &ww, &wh);
        SDL_Event e{};
        e.type = type;
        int x = int(p.x * 2 * ww / 640.0), y = int(p.y * 2 * wh / 960.0);
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = w->windowID();
            e.motion.x = x, e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = w->windowID();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    // F2: plugs a TV in, or out again.
    void pressF2() {
        SDL_Event f2{};
        f2.type = SDL_KEYDOWN;
        f2.key.keysym.sym = SDLK_F2;
        SDL_PushEvent(&f2);
        backend.pump();
    }

    backend::SDLBackend backend;
};

} // namespace

TEST_F(SDLBackendTest, MouseAndKeysBecomeTouchesAndTextAndTheScreenIsDrawn) {
    auto window = makeWindow();
    auto pad = std::make_shared<Pad>(Rect(0, 0, 320, 480));
    pad->setMultipleTouchEnabled(true);
    pad->setBackgroundColor(gfx::Color(1, 0, 0));
    window->addSubview(pad);
    if (!backend.start("test")) GTEST_SKIP() << "SDL has no dummy video driver here";
    ASSERT_EQ(backend.windowCount(), 1u);

    mouse(SDL_MOUSEBUTTONDOWN, {40, 100});
    mouse(SDL_MOUSEMOTION, {60, 100});
    mouse(SDL_MOUSEBUTTONUP, {60, 100});
    backend.pump();
    ASSERT_GE(pad->log.size(), 3u);
    EXPECT_EQ(pad->log.front(), "began");
    EXPECT_EQ(pad->log.back(), "ended");
    EXPECT_EQ(pad->most, 1u);

    SDL_SetModState(KMOD_LCTRL);
    mouse(SDL_MOUSEBUTTONDOWN, {40, 100});
    mouse(SDL_MOUSEBUTTONUP, {40, 100});
    backend.pump();
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(pad->most, 2u) << "Ctrl adds a mirrored second finger";

    ASSERT_TRUE(pad->becomeFirstResponder());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = backend.windowFor(*Screen::mainScreen())->windowID();
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ab");
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = text.text.windowID;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    backend.pump();
    EXPECT_EQ(pad->typed, "ab<del>");

    pad->setBackgroundColor(gfx::Color(0, 0, 1));
    backend.pump();
    auto pixels = backend.windowFor(*Screen::mainScreen())->readPixels();
    ASSERT_EQ(pixels.size(), 640u * 960u);
    EXPECT_EQ(pixels[200 * 640 + 80], 0xff0000ffu) << "the change was drawn";

    pressF2();
    EXPECT_EQ(Screen::screens().size(), 2u);
    EXPECT_EQ(backend.windowCount(), 2u) << "an external screen gets its own window";
    pressF2();
    EXPECT_EQ(Screen::screens().size(), 1u);
    EXPECT_EQ(backend.windowCount(), 1u);
    backend.stop();
}

TEST_F(SDLBackendTest, MediaKeysReachTheFirstResponderWhileAsked) {
    struct Listener : View {
        std::vector<int> heard;
        bool canBecomeFirstResponder() const override { return true; }
        void remoteControlReceived(const Event& e) override { heard.push_back(e.subtype()); }
    };
    auto window = makeWindow();
    auto listener = std::make_shared<Listener>();
    window->addSubview(listener);
    ASSERT_TRUE(listener->becomeFirstResponder());
    if (!backend.start("test")) GTEST_SKIP() << "SDL has no dummy video driver here";
    auto press = [&](SDL_Keycode code) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = backend.windowFor(*Screen::mainScreen())->windowID();
        key.key.keysym.sym = code;
        SDL_PushEvent(&key);
        backend.pump();
    };
    press(SDLK_AUDIOPLAY);
    EXPECT_TRUE(listener->heard.empty()) << "nobody asked for remote control yet";
    Application::sharedApplication().beginReceivingRemoteControlEvents();
    for (SDL_Keycode code : {SDLK_AUDIOPLAY, SDLK_AUDIONEXT, SDLK_AUDIOPREV, SDLK_AUDIOSTOP, SDLK_SPACE}) press(code);
    EXPECT_EQ(listener->heard, (std::vector<int>{103, 104, 105, 102}));
    Application::sharedApplication().endReceivingRemoteControlEvents();
}

TEST_F(SDLBackendTest, TheMainWindowsFocusAndMinimisingDriveTheApplicationsLife) {
    auto window = makeWindow();
    if (!backend.start("test")) GTEST_SKIP() << "SDL has no dummy video driver here";
    auto& app = Application::sharedApplication();
    app.launch();
    ASSERT_EQ(app.applicationState(), ApplicationState::Active);
    auto send = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = backend.windowFor(*Screen::mainScreen())->windowID();
        e.window.event = what;
        SDL_PushEvent(&e);
        backend.pump();
    };
    struct Step {
        Uint8 event;
        ApplicationState state;
    };
    for (const Step& step : {Step{SDL_WINDOWEVENT_FOCUS_LOST, ApplicationState::Inactive},
                             Step{SDL_WINDOWEVENT_FOCUS_GAINED, ApplicationState::Active},
                             Step{SDL_WINDOWEVENT_MINIMIZED, ApplicationState::Background},
                             Step{SDL_WINDOWEVENT_FOCUS_GAINED, ApplicationState::Background},
                             Step{SDL_WINDOWEVENT_RESTORED, ApplicationState::Active}}) {
        SCOPED_TRACE(int(step.event));
        send(step.event);
        EXPECT_EQ(app.applicationState(), step.state);
    }
}

TEST_F(SDLBackendTest, AnExternalScreensWindowOpensBesideTheDevicesNeverOverIt) {
    // A TV's window over the device's hides the device's picture and takes the clicks meant for it.
    auto window = makeWindow();
    auto pad = std::make_shared<Pad>(Rect(0, 0, 320, 480));
    window->addSubview(pad);
    if (!backend.start("test")) GTEST_SKIP() << "SDL has no dummy video driver here";
    auto rectOf = [&](const Screen& screen) {
        SDL_Window* w = SDL_GetWindowFromID(backend.windowFor(screen)->windowID());
        SDL_Rect r{};
        SDL_GetWindowPosition(w, &r.x, &r.y);
        SDL_GetWindowSize(w, &r.w, &r.h);
        return r;
    };
    pressF2();
    ASSERT_EQ(Screen::screens().size(), 2u);
    const SDL_Rect device = rectOf(*Screen::mainScreen()), tv = rectOf(*Screen::screens().back());
    EXPECT_FALSE(SDL_HasIntersection(&device, &tv)) << "device " << device.x << "," << device.y << " " << device.w
                                                    << "x" << device.h << ", TV " << tv.x << "," << tv.y << " "
                                                    << tv.w << "x" << tv.h;
    EXPECT_GT(tv.w, 0);
    EXPECT_NEAR(double(tv.w) / tv.h, 1280.0 / 720.0, 0.02) << "the TV's picture keeps its shape";

    // The device still takes its touches.
    mouse(SDL_MOUSEBUTTONDOWN, {40, 100});
    mouse(SDL_MOUSEBUTTONUP, {40, 100});
    backend.pump();
    ASSERT_FALSE(pad->log.empty());
    EXPECT_EQ(pad->log.back(), "ended");

    // Turned sideways, the device's window grows across: the TV's moves out of its way.
    Application::sharedApplication().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft, false);
    backend.pump();
    const SDL_Rect turned = rectOf(*Screen::mainScreen()), tvAfter = rectOf(*Screen::screens().back());
    EXPECT_GT(turned.w, turned.h);
    EXPECT_FALSE(SDL_HasIntersection(&turned, &tvAfter));
    Application::sharedApplication().setStatusBarOrientation(InterfaceOrientation::Portrait, false);
    pressF2();
    backend.stop();
}
