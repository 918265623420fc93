#pragma once
// An event handed to the application: a set of touches that changed together, a motion, or a
// remote-control command (with its subtype: play 100, pause 101, stop 102, toggle 103, next 104,
// previous 105, ...).

#include "Platform/UIKit/Responder.h"

namespace ui {

class View;
class Window;

class Event : public fnd::Object {
    FND_OBJECT()
public:
    enum class Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    enum RemoteControlSubtype : int {
        RemoteControlPlay = 100,
        RemoteControlPause = 101,
        RemoteControlStop = 102,
        RemoteControlTogglePlayPause = 103,
        RemoteControlNextTrack = 104,
        RemoteControlPreviousTrack = 105,
    };

    Event() = default;
    Event(Type type, int subtype, double timestamp) : type_(type), subtype_(subtype), timestamp_(timestamp) {}

    Type type() const { return type_; }
    int subtype() const { return subtype_; }
    double timestamp() const { return timestamp_; }

    // Every touch of the event (those that changed and those that stayed down).
    const TouchSet& allTouches() const { return touches_; }
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForWindow(const Window* window) const;

    void setTouches(TouchSet touches) { touches_ = std::move(touches); }

private:
    Type type_ = Type::Touches;
    int subtype_ = 0;
    double timestamp_ = 0;
    TouchSet touches_;
};

} // namespace ui
