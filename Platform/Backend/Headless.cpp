#include "Platform/Backend/Headless.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Window.h"

#include <fstream>

namespace backend {

Headless::Headless(std::shared_ptr<ui::Screen> screen) : renderer_(std::move(screen)) {}

gfx::Image::Ptr Headless::screenshot() {
    auto context = renderer_.render();
    return context ? context->makeImage() : nullptr;
}

bool Headless::writePNG(const std::string& path) {
    auto image = screenshot();
    if (!image) return false;
    fnd::Data png = gfx::pngRepresentation(*image);
    if (png.empty()) return false;
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool Headless::writePNGIfChanged(const std::string& path) {
    if (!renderer_.needsRender()) return false;
    return writePNG(path);
}

std::shared_ptr<ui::Window> Headless::windowAt(gfx::Point p) const {
    auto windows = ui::Application::sharedApplication().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto& w = *it;
        if (w->isHidden() || w->screen() != screen() || !w->isUserInteractionEnabled()) continue;
        if (w->frame().contains(p)) return w;
    }
    return nullptr;
}

void Headless::pause(double seconds) {
    if (fnd::Clock::isManual())
        fnd::RunLoop::main().advance(seconds);
    else
        fnd::RunLoop::main().runPending();
}

void Headless::send(ui::Touch::Phase phase) {
    double now = fnd::Clock::now();
    for (const auto& t : touches_) {
        t->setPhase(phase);
        t->setTimestamp(now);
    }
    ui::Event event(ui::Event::Type::Touches, 0, now);
    event.setTouches(touches_);
    ui::Application::sharedApplication().sendEvent(event);
}

void Headless::touchesDown(const std::vector<gfx::Point>& points, int tapCount) {
    touches_.clear();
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

void Headless::touchesMove(const std::vector<gfx::Point>& points) {
    for (std::size_t i = 0; i < touches_.size() && i < points.size(); ++i) {
        auto window = touches_[i]->window();
        touches_[i]->moveTo(window ? window->layer()->convertPointFromLayer(points[i], nullptr) : points[i]);
    }
    send(ui::Touch::Phase::Moved);
}

void Headless::touchesUp() {
    if (touches_.empty()) return;
    send(ui::Touch::Phase::Ended);
    touches_.clear();
}

void Headless::touchesCancel() {
    if (touches_.empty()) return;
    send(ui::Touch::Phase::Cancelled);
    touches_.clear();
}

void Headless::tap(gfx::Point point, int tapCount) {
    touchesDown({point}, tapCount);
    touchesUp();
}

void Headless::drag(gfx::Point from, gfx::Point to, int steps, double duration) {
    steps = std::max(1, steps);
    touchesDown({from});
    for (int i = 1; i <= steps; ++i) {
        pause(duration / steps);
        double f = double(i) / steps;
        touchesMove({{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
    }
    touchesUp();
}

void Headless::pinch(gfx::Point c, double startDistance, double endDistance, int steps, double duration) {
    steps = std::max(1, steps);
    auto fingers = [&](double d) { return std::vector<gfx::Point>{{c.x - d / 2, c.y}, {c.x + d / 2, c.y}}; };
    touchesDown(fingers(startDistance));
    for (int i = 1; i <= steps; ++i) {
        pause(duration / steps);
        touchesMove(fingers(startDistance + (endDistance - startDistance) * double(i) / steps));
    }
    touchesUp();
}

void Headless::type(const std::string& text) {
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
