#include "Platform/UIKit/Responder.h"

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"

FND_DEFINE_CLASS(ui::Responder, "UIResponder", fnd::Object, c) {
    (void)c;
}

namespace ui {

Responder::~Responder() = default;

bool Responder::isFirstResponder() const {
    return Application::sharedApplication().firstResponder().get() == this;
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !canTakeFirstResponderNow()) return false;
    Application& app = Application::sharedApplication();
    if (auto current = app.firstResponder(); current && !current->resignFirstResponder()) return false;
    app.setFirstResponder(sharedSelf<Responder>());
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    Application::sharedApplication().setFirstResponder(nullptr);
    return true;
}

void Responder::touchesBegan(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

void Responder::remoteControlReceived(const Event& event) {
    if (auto next = nextResponder()) next->remoteControlReceived(event);
}

} // namespace ui
