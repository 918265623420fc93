#pragma once
// One finger on a window for interface tests that do not link a backend: it goes down, moves and
// lifts at points in the window's space, each step delivered through the application as an event.
// Header-only.

#include "Platform/Foundation/Clock.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Window.h"

#include <memory>

namespace testsupport {

class Finger {
public:
    explicit Finger(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}

    void down(gfx::Point p, int tapCount = 1) {
        touch_ = std::make_shared<ui::Touch>();
        touch_->setWindow(window_);
        touch_->setTapCount(tapCount);
        touch_->moveTo(p);
        send(ui::Touch::Phase::Began);
    }
    void move(gfx::Point p) {
        if (!touch_) return;
        touch_->moveTo(p);
        send(ui::Touch::Phase::Moved);
    }
    void up() {
        if (!touch_) return;
        send(ui::Touch::Phase::Ended);
        touch_.reset();
    }
    void cancel() {
        if (!touch_) return;
        send(ui::Touch::Phase::Cancelled);
        touch_.reset();
    }
    void tap(gfx::Point p) {
        down(p);
        up();
    }

private:
    void send(ui::Touch::Phase phase) {
        touch_->setPhase(phase);
        touch_->setTimestamp(fnd::Clock::now());
        ui::Event event(ui::Event::Type::Touches, 0, fnd::Clock::now());
        event.setTouches({touch_});
        ui::Application::sharedApplication().sendEvent(event);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::Touch> touch_;
};

} // namespace testsupport
