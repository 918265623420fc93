#include "Platform/UIKit/Window.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/ViewController.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::Window, "UIWindow", ui::View, c) {
    c.factory();
    c.setter("setTintColor:", &ui::Window::setTintColor);
}

namespace ui {

Window::Window(Rect frame) : View(frame) {
    setHidden(true);
    screen_ = Screen::mainScreen();
    Application::sharedApplication().registerWindow(this);
}

Window::~Window() {
    Application::sharedApplication().unregisterWindow(this);
}

std::shared_ptr<Screen> Window::screen() const {
    return screen_.lock();
}

void Window::setScreen(const std::shared_ptr<Screen>& screen) {
    screen_ = screen ? screen : Screen::mainScreen();
}

void Window::makeKeyAndVisible() {
    bool wasHidden = isHidden();
    // The root controller's view comes on screen now.
    auto root = rootViewController_;
    if (wasHidden && root) root->beginAppearanceTransition(true, false);
    setHidden(false);
    if (wasHidden && root) root->endAppearanceTransition();
    makeKeyWindow();
    if (wasHidden) fnd::NotificationCenter::defaultCenter().post(WindowDidBecomeVisibleNotification, this);
}

void Window::makeKeyWindow() {
    Application& app = Application::sharedApplication();
    auto old = app.keyWindow();
    if (old.get() == this) return;
    if (old) old->resignKeyWindow();
    app.setKeyWindow(sharedSelf<Window>());
    becomeKeyWindow();
}

bool Window::isKeyWindow() const {
    return Application::sharedApplication().keyWindow().get() == this;
}

void Window::becomeKeyWindow() {
    fnd::NotificationCenter::defaultCenter().post(WindowDidBecomeKeyNotification, this);
}

void Window::resignKeyWindow() {
    fnd::NotificationCenter::defaultCenter().post(WindowDidResignKeyNotification, this);
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == rootViewController_) return;
    // Controllers on a visible window hear that they go and come.
    bool shown = !isHidden();
    if (auto old = rootViewController_; old && old->isViewLoaded()) {
        if (shown) old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (shown) old->endAppearanceTransition();
    }
    rootViewController_ = controller;
    if (!controller) return;
    View::Ptr v = controller->view();
    if (shown) controller->beginAppearanceTransition(true, false);
    // The root view takes the window's space below the status bar, as the screen gives it; one
    // that wants the full screen takes all of it, where a turn of the device places it too.
    Rect frame = bounds();
    if (auto s = screen(); s && !controller->wantsFullScreenLayout()) {
        Rect app = s->applicationFrame();
        frame = Rect(app.x() - this->frame().x(), app.y() - this->frame().y(), app.width(), app.height());
    }
    v->setFrame(frame);
    addSubview(v);
    if (shown) controller->endAppearanceTransition();
}

std::shared_ptr<Responder> Window::nextResponder() const {
    return Application::sharedApplication().sharedSelf<Application>();
}

void Window::sendEvent(Event& event) {
    if (event.type() != Event::Type::Touches) return;
    auto self = sharedSelf<Window>();
    GestureRecognizer::Delivery delivery;
    std::vector<GestureRecognizer::Ptr> recognizers;
    for (const auto& touch : event.allTouches()) {
        if (touch->window() != self) continue;
        if (touch->phase() == Touch::Phase::Began && !touch->view()) {
            // Touches that begin here find their view now and keep it.
            auto hit = hitTest(touch->windowLocation(), &event);
            if (!hit) continue;
            // The recognisers of the hit view and of every view above it follow the touch; they
            // may ask the touch for its view while deciding.
            touch->setView(hit);
            for (View* v = hit.get(); v; v = v->superview().get())
                for (const auto& g : v->gestureRecognizers())
                    if (g->shouldReceiveTouch(*touch)) touch->addGestureRecognizer(g);
            // A view that takes one touch at a time ignores the others while one is down (its
            // recognisers still see them).
            View::Ptr receiver = hit;
            if (!hit->isMultipleTouchEnabled()) {
                for (const auto& other : event.allTouches())
                    if (other != touch && other->view() == hit && other->phase() != Touch::Phase::Ended &&
                        other->phase() != Touch::Phase::Cancelled)
                        receiver = nullptr;
            }
            touch->setView(receiver);
            records_.push_back(TouchRecord{touch, receiver, {}, false, false});
        }
        for (auto& g : touch->gestureRecognizers())
            if (std::find(recognizers.begin(), recognizers.end(), g) == recognizers.end())
                recognizers.push_back(std::move(g));
        auto rec = std::find_if(records_.begin(), records_.end(),
                                [&](const TouchRecord& r) { return r.touch == touch; });
        if (rec == records_.end()) continue; // its view is done with it
        int phase = int(touch->phase());
        bool repeatMove = phase == int(Touch::Phase::Moved) && !rec->queue.empty() &&
                          rec->queue.back() == int(Touch::Phase::Moved);
        if (touch->phase() != Touch::Phase::Stationary && !repeatMove) rec->queue.push_back(phase);
    }
    // The recognisers see the touches first.
    for (const auto& g : recognizers) {
        TouchSet mine;
        for (const auto& touch : event.allTouches()) {
            if (touch->window() != self || touch->phase() == Touch::Phase::Stationary) continue;
            auto list = touch->gestureRecognizers();
            if (std::find(list.begin(), list.end(), g) != list.end()) mine.push_back(touch);
        }
        if (!mine.empty()) g->deliver(mine, event);
    }
    flushTouches(&event);
    for (const auto& g : recognizers)
        g->resetIfFinished();
}

void Window::flushTouches(const Event* event) {
    struct Delivery {
        View::Ptr view;
        Touch::Phase phase;
        TouchSet touches;
    };
    std::vector<Delivery> deliveries;
    auto add = [&](const View::Ptr& view, Touch::Phase phase, const std::shared_ptr<Touch>& touch) {
        if (!deliveries.empty() && deliveries.back().view == view && deliveries.back().phase == phase)
            deliveries.back().touches.push_back(touch);
        else
            deliveries.push_back(Delivery{view, phase, {touch}});
    };
    for (auto& rec : records_) {
        if (rec.done) continue;
        bool taken = false, holdBegan = false, holdEnded = false;
        for (const auto& g : rec.touch->gestureRecognizers()) {
            if (!g->isEnabled()) continue;
            taken = taken || (g->cancelsTouchesInView() && g->hasRecognized());
            holdBegan = holdBegan || (g->delaysTouchesBegan() && g->isUndecided());
            holdEnded = holdEnded || (g->delaysTouchesEnded() && g->isUndecided());
        }
        if (taken) {
            // A recogniser took the touch over: the view hears it cancelled, once.
            if (rec.beganSent) add(rec.view, Touch::Phase::Cancelled, rec.touch);
            rec.done = true;
            rec.queue.clear();
            continue;
        }
        std::size_t i = 0;
        for (; i < rec.queue.size() && !rec.done; ++i) {
            auto phase = Touch::Phase(rec.queue[i]);
            if (!rec.view) {
                rec.done = phase == Touch::Phase::Ended || phase == Touch::Phase::Cancelled;
            } else if (phase == Touch::Phase::Began) {
                if (holdBegan) break;
                add(rec.view, phase, rec.touch);
                rec.beganSent = true;
            } else if (phase == Touch::Phase::Moved) {
                if (!rec.beganSent) break;
                add(rec.view, phase, rec.touch);
            } else {
                if (phase == Touch::Phase::Ended && (holdEnded || holdBegan)) break;
                if (rec.beganSent) add(rec.view, phase, rec.touch);
                rec.done = true;
            }
        }
        rec.queue.erase(rec.queue.begin(), rec.queue.begin() + std::ptrdiff_t(i));
    }
    std::erase_if(records_, [](const TouchRecord& r) { return r.done; });
    for (const auto& d : deliveries) {
        switch (d.phase) {
        case Touch::Phase::Began:
            d.view->touchesBegan(d.touches, event);
            break;
        case Touch::Phase::Moved:
            d.view->touchesMoved(d.touches, event);
            break;
        case Touch::Phase::Ended:
            d.view->touchesEnded(d.touches, event);
            break;
        case Touch::Phase::Cancelled:
            d.view->touchesCancelled(d.touches, event);
            break;
        case Touch::Phase::Stationary:
            break;
        }
    }
}

void Window::renderInContext(gfx::Context& context) {
    layoutIfNeeded();
    gfx::LayerRenderer(context, true).renderContents(*layer());
}

} // namespace ui
