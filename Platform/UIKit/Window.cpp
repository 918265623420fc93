#include "Platform/UIKit/Window.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"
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
    // The root view takes the window's space below the status bar, as the screen gives it.
    Rect frame = bounds();
    if (auto s = screen()) {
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
    // Touches that begin here find their view now and keep it.
    for (const auto& touch : event.allTouches()) {
        if (touch->window() != self) continue;
        if (touch->phase() == Touch::Phase::Began && !touch->view()) {
            auto hit = hitTest(touch->windowLocation(), &event);
            // A view that takes one touch at a time ignores the others while one is down.
            if (hit && !hit->isMultipleTouchEnabled()) {
                for (const auto& other : event.allTouches())
                    if (other != touch && other->view() == hit && other->phase() != Touch::Phase::Ended &&
                        other->phase() != Touch::Phase::Cancelled)
                        hit = nullptr;
            }
            touch->setView(hit);
        }
    }
    // Each view hears its touches of each phase together.
    struct Batch {
        View::Ptr view;
        TouchSet began, moved, ended, cancelled;
    };
    std::vector<Batch> batches;
    for (const auto& touch : event.allTouches()) {
        if (touch->window() != self) continue;
        auto view = touch->view();
        if (!view) continue;
        auto it =
            std::find_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.view == view; });
        if (it == batches.end()) {
            batches.push_back(Batch{view, {}, {}, {}, {}});
            it = batches.end() - 1;
        }
        switch (touch->phase()) {
        case Touch::Phase::Began:
            it->began.push_back(touch);
            break;
        case Touch::Phase::Moved:
            it->moved.push_back(touch);
            break;
        case Touch::Phase::Ended:
            it->ended.push_back(touch);
            break;
        case Touch::Phase::Cancelled:
            it->cancelled.push_back(touch);
            break;
        case Touch::Phase::Stationary:
            break;
        }
    }
    for (const auto& b : batches) {
        if (!b.began.empty()) b.view->touchesBegan(b.began, &event);
        if (!b.moved.empty()) b.view->touchesMoved(b.moved, &event);
        if (!b.ended.empty()) b.view->touchesEnded(b.ended, &event);
        if (!b.cancelled.empty()) b.view->touchesCancelled(b.cancelled, &event);
    }
}

void Window::renderInContext(gfx::Context& context) {
    layoutIfNeeded();
    gfx::LayerRenderer(context, true).renderContents(*layer());
}

} // namespace ui
