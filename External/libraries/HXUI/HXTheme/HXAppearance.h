#pragma once
// Appearance proxies: a record of setter messages per view class, and per view class and list of
// container classes, replayed on every view of that class when it is placed in a view hierarchy.
//
// A message is a selector from the class's setter table (fnd::ClassRegistry: "setTitleColor:forState:"
// and the like, registered by each view class) with its arguments. Plain records are replayed once
// per view, the first time it is placed, for each class of its chain from the most general (UIView)
// down to its own class; containment records are replayed every time the view moves to a superview
// under which every container class is found (the class itself or a subclass, anywhere on the chain
// of superviews, in any order).
//
// The stand-in's view class has no appearance proxy of its own, so these proxies serve every view
// class: they are switched on at start-up and hooked into ui::View's superview changes. Classes that
// are not views but take appearance (bar button items) are styled with applyTo(object, superview)
// when a bar takes them (ui::BarItem's appearance hook), the bar standing in for the superview.
//
// Records live for the process; the tables only grow (resetForTesting empties them). Main thread only.

#include "Platform/Foundation/ClassRegistry.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
}

class HXAppearance {
public:
    using Ptr = std::shared_ptr<HXAppearance>;

    // One recorded message.
    struct Invocation {
        std::string selector;
        std::vector<std::any> arguments;
    };

    // The class's plain record, made empty on first use.
    static Ptr appearanceForClass(const fnd::ClassInfo& cls);
    // The record of the class inside these containers (innermost first): the one with an equal
    // list (same classes, same order), or a new one appended to the class's list.
    static Ptr appearanceForClass(const fnd::ClassInfo& cls,
                                  const std::vector<const fnd::ClassInfo*>& containedIn);
    // The class's containment records in creation order; none when it has none.
    static std::optional<std::vector<Ptr>> appearanceParentsForClass(const fnd::ClassInfo& cls);

    // Replays the plain records of the object's class chain on it.
    static void applyTo(fnd::Object& object);
    // Replays the containment records of the object's class chain whose containers are all found
    // at or above `superview` (none matches without a superview).
    static void applyContainedInTo(fnd::Object& object, const ui::View* superview);
    // Placing: the plain records the first time (for views, marked on the view), then the
    // containment records for that superview. Does nothing while the proxies are off.
    static void applyAppearanceForSuperview(ui::View& view, const ui::View* superview);
    // For objects that are not views: both replays, plain ones included every time.
    static void applyTo(fnd::Object& object, const ui::View* superview);
    // The view, its superview, and so on up to the top, appended to `into`.
    static void collateSuperviews(const ui::View* view, std::vector<const ui::View*>& into);

    static bool isEnabled();
    static void setIsEnabled(bool enabled);
    // Empties every table and switches the proxies on, as at start-up.
    static void resetForTesting();

    // Records a message for replay. The selector must be one the styled class answers (the theme
    // loader checks before it sends); arguments are kept as given.
    void record(std::string selector, std::vector<std::any> arguments);

    const fnd::ClassInfo& customizableClass() const { return customizableClass_; }
    // Empty for a plain record.
    const std::vector<const fnd::ClassInfo*>& containedIn() const { return containedIn_; }
    const std::vector<Invocation>& invocations() const { return invocations_; }

    HXAppearance(const fnd::ClassInfo& cls, std::vector<const fnd::ClassInfo*> containedIn);

private:
    void replay(fnd::Object& object) const;

    std::vector<const fnd::ClassInfo*> containedIn_;
    const fnd::ClassInfo& customizableClass_;
    std::vector<Invocation> invocations_;
};
