#include "Platform/UIKit/Keyboard.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/View.h"

#include <memory>

namespace ui {
namespace {

struct State {
    bool visible = false;
    int handover = 0;
    std::shared_ptr<fnd::Timer> pending; // the did notification still to come
    std::string pendingName;
    fnd::Dictionary pendingInfo;
};

State& state() {
    static State s;
    return s;
}

void flushPending() {
    State& s = state();
    if (!s.pending) return;
    s.pending->invalidate();
    s.pending.reset();
    fnd::NotificationCenter::defaultCenter().post(s.pendingName, nullptr, s.pendingInfo);
}

fnd::Dictionary userInfo(const gfx::Rect& begin, const gfx::Rect& end) {
    fnd::Dictionary info;
    info[KeyboardFrameBeginUserInfoKey] = fnd::Value(fnd::text::stringFromRect(begin));
    info[KeyboardFrameEndUserInfoKey] = fnd::Value(fnd::text::stringFromRect(end));
    info[KeyboardAnimationDurationUserInfoKey] = fnd::Value(Keyboard::kAnimationDuration);
    info[KeyboardAnimationCurveUserInfoKey] = fnd::Value(std::int64_t(ViewAnimationCurve::EaseInOut));
    return info;
}

// The frame just off the screen's edge the keyboard slides in from.
gfx::Rect offScreen(const gfx::Rect& frame, InterfaceOrientation o, const gfx::Rect& screen) {
    switch (o) {
    case InterfaceOrientation::Portrait:
        return gfx::Rect(frame.x(), screen.maxY(), frame.width(), frame.height());
    case InterfaceOrientation::PortraitUpsideDown:
        return gfx::Rect(frame.x(), -frame.height(), frame.width(), frame.height());
    case InterfaceOrientation::LandscapeLeft:
        return gfx::Rect(-frame.width(), frame.y(), frame.width(), frame.height());
    case InterfaceOrientation::LandscapeRight:
        return gfx::Rect(screen.maxX(), frame.y(), frame.width(), frame.height());
    }
    return frame;
}

void change(bool show) {
    State& s = state();
    if (s.visible == show) return;
    flushPending();
    s.visible = show;
    InterfaceOrientation o = Application::sharedApplication().statusBarOrientation();
    gfx::Rect shown = Keyboard::frameForOrientation(o);
    gfx::Rect hidden = offScreen(shown, o, Screen::mainScreen()->bounds());
    fnd::Dictionary info = show ? userInfo(hidden, shown) : userInfo(shown, hidden);
    fnd::NotificationCenter::defaultCenter().post(
        show ? KeyboardWillShowNotification : KeyboardWillHideNotification, nullptr, info);
    s.pendingName = show ? KeyboardDidShowNotification : KeyboardDidHideNotification;
    s.pendingInfo = info;
    s.pending =
        fnd::Timer::scheduled(fnd::RunLoop::main(), Keyboard::kAnimationDuration, false, [](fnd::Timer&) {
            State& st = state();
            if (!st.pending) return;
            st.pending.reset();
            fnd::NotificationCenter::defaultCenter().post(st.pendingName, nullptr, st.pendingInfo);
        });
}

} // namespace

bool Keyboard::isVisible() {
    return state().visible;
}

gfx::Rect Keyboard::frameForOrientation(InterfaceOrientation o) {
    gfx::Rect screen = Screen::mainScreen()->bounds();
    bool pad = fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
    double portraitHeight = pad ? 264 : 216;
    double landscapeHeight = pad ? 352 : 162;
    switch (o) {
    case InterfaceOrientation::Portrait:
        return gfx::Rect(0, screen.height() - portraitHeight, screen.width(), portraitHeight);
    case InterfaceOrientation::PortraitUpsideDown:
        return gfx::Rect(0, 0, screen.width(), portraitHeight);
    // The interface's bottom is the screen's left edge when turned left, its right edge when
    // turned right (the status bar takes the opposite edge).
    case InterfaceOrientation::LandscapeLeft:
        return gfx::Rect(0, 0, landscapeHeight, screen.height());
    case InterfaceOrientation::LandscapeRight:
        return gfx::Rect(screen.width() - landscapeHeight, 0, landscapeHeight, screen.height());
    }
    return {};
}

void Keyboard::show() {
    change(true);
}

void Keyboard::hide() {
    change(false);
}

void Keyboard::beginHandover() {
    ++state().handover;
}

void Keyboard::endHandover() {
    if (state().handover > 0) --state().handover;
}

bool Keyboard::inHandover() {
    return state().handover > 0;
}

void Keyboard::resetForTesting() {
    State& s = state();
    if (s.pending) s.pending->invalidate();
    s = State{};
}

} // namespace ui
