#include "Platform/Backend/InputInjector.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>

namespace backend {

InputInjector::InputInjector(std::shared_ptr<ui::Screen> screen)
    : screen_(screen ? std::move(screen) : ui::Screen::mainScreen()) {}

std::shared_ptr<ui::Window> InputInjector::windowAt(gfx::Point p) const {
    auto windows = ui::Application::sharedApplication().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto& w = *it;
        if (w->isHidden() || w->screen() != screen_ || !w->isUserInteractionEnabled()) continue;
        if (w->frame().contains(p)) return w;
    }
    return nullptr;
}

void InputInjector::send(ui::Touch::Phase phase) {
    double now = fnd::Clock::now();
    for (const auto& t : touches_) {
        t->setPhase(phase);
        t->setTimestamp(now);
    }
    ui::Event event(ui::Event::Type::Touches, 0, now);
    event.setTouches(touches_);
    ui::Application::sharedApplication().sendEvent(event);
}

void InputInjector::touchesDown(const std::vector<gfx::Point>& points, int tapCount) {
    if (!touches_.empty()) touchesCancel();
    for (gfx::Point p : points) {
        auto touch = std::make_shared<ui::Touch>();
        auto window = windowAt(p);
        touch->setWindow(window);
        touch->setTapCount(tapCount);
        touch->moveTo(window ? window->layer()->convertPointFromLayer(p, nullptr) : p);
        touches_.push_back(touch);
    }
    send(ui::Touch::Phase::Began);
}

void InputInjector::touchesMove(const std::vector<gfx::Point>& points) {
    if (touches_.empty()) return;
    for (std::size_t i = 0; i < touches_.size() && i < points.size(); ++i) {
        auto window = touches_[i]->window();
        touches_[i]->moveTo(window ? window->layer()->convertPointFromLayer(points[i], nullptr) : points[i]);
    }
    send(ui::Touch::Phase::Moved);
}

void InputInjector::touchesUp() {
    if (touches_.empty()) return;
    send(ui::Touch::Phase::Ended);
    touches_.clear();
}

void InputInjector::touchesCancel() {
    if (touches_.empty()) return;
    send(ui::Touch::Phase::Cancelled);
    touches_.clear();
}

void InputInjector::type(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        len = std::min(len, text.size() - i);
        auto responder = ui::Application::sharedApplication().firstResponder();
        if (responder && responder->acceptsTextInput()) {
            if (c == '\b')
                responder->deleteBackward();
            else
                responder->insertText(text.substr(i, len));
        }
        i += len;
    }
}

} // namespace backend
