#pragma once
// An object in the responder chain: touches and remote-control events it does not handle go on to
// its next responder (a view's controller or superview, a window's application), and it may hold
// the first-responder status that receives typed text.
//
// There is one first responder in the application. Becoming it asks the current one to resign
// first; both sides may refuse.

#include "Platform/Foundation/ClassRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Event;
class Touch;
class Window;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public fnd::Object {
    FND_OBJECT()
public:
    ~Responder() override;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Touches, by phase. The base passes them on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
    virtual void remoteControlReceived(const Event& event);

    // Typed text for a first responder that takes it (text fields); the backends deliver keys
    // here. "\n" is the return key.
    virtual bool acceptsTextInput() const { return false; }
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}

protected:
    Responder() = default;
    // Whether this responder may become first responder now (a view must be in a window).
    virtual bool canTakeFirstResponderNow() const { return true; }
};

} // namespace ui
