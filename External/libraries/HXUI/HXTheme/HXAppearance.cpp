#include "External/libraries/HXUI/HXTheme/HXAppearance.h"

#include "Platform/UIKit/BarItem.h"
#include "Platform/UIKit/View.h"

#include <algorithm>
#include <map>
#include <span>

namespace {

struct Tables {
    bool enabled = false;
    std::map<std::string, HXAppearance::Ptr, std::less<>> plain;
    std::map<const fnd::ClassInfo*, std::vector<HXAppearance::Ptr>> contained;
};

Tables& tables() {
    static Tables t;
    return t;
}

// The classes of the object that take appearance, most general first: its own class and its
// ancestors up to (not including) the root classes that have no appearance (UIResponder, NSObject).
std::vector<const fnd::ClassInfo*> classChain(const fnd::Object& object) {
    std::vector<const fnd::ClassInfo*> chain;
    for (const fnd::ClassInfo* c = &object.classInfo(); c; c = c->superclass()) {
        if (c->name() == "UIResponder" || c->name() == "NSObject") break;
        chain.push_back(c);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Start-up: our view class answers no appearance proxy of its own, so these proxies take its
// place from the first view on.
void startUp() {
    tables().enabled = true;
    ui::View::setSuperviewHook([](ui::View& view, ui::View* superview, bool didMove) {
        if (!HXAppearance::isEnabled()) return;
        if (didMove && view.hasAppliedAppearance()) return;
        HXAppearance::applyAppearanceForSuperview(view, superview);
    });
    // Bar items are styled by the bar that takes them, with the bar as their place.
    ui::BarItem::setAppearanceHook([](ui::BarItem& item, ui::View* bar) { HXAppearance::applyTo(item, bar); });
}

[[maybe_unused]] const bool startedUp = (startUp(), true);

} // namespace

HXAppearance::HXAppearance(const fnd::ClassInfo& cls, std::vector<const fnd::ClassInfo*> containedIn)
    : containedIn_(std::move(containedIn)), customizableClass_(cls) {}

HXAppearance::Ptr HXAppearance::appearanceForClass(const fnd::ClassInfo& cls) {
    auto& plain = tables().plain;
    auto it = plain.find(cls.name());
    if (it == plain.end())
        it = plain
                 .emplace(cls.name(),
                          std::make_shared<HXAppearance>(cls, std::vector<const fnd::ClassInfo*>{}))
                 .first;
    return it->second;
}

HXAppearance::Ptr HXAppearance::appearanceForClass(const fnd::ClassInfo& cls,
                                                   const std::vector<const fnd::ClassInfo*>& containedIn) {
    auto& records = tables().contained[&cls];
    for (const auto& record : records)
        if (record->containedIn_ == containedIn) return record;
    records.push_back(std::make_shared<HXAppearance>(cls, containedIn));
    return records.back();
}

std::optional<std::vector<HXAppearance::Ptr>>
HXAppearance::appearanceParentsForClass(const fnd::ClassInfo& cls) {
    auto it = tables().contained.find(&cls);
    if (it == tables().contained.end()) return std::nullopt;
    return it->second;
}

void HXAppearance::record(std::string selector, std::vector<std::any> arguments) {
    invocations_.push_back({std::move(selector), std::move(arguments)});
}

void HXAppearance::replay(fnd::Object& object) const {
    // A message whose arguments the setter refuses is dropped: the loader checked the selector,
    // and a value of the wrong kind in a theme file must not take the interface down.
    for (const auto& invocation : invocations_)
        object.perform(invocation.selector,
                       std::span<const std::any>(invocation.arguments.data(), invocation.arguments.size()));
}

void HXAppearance::applyTo(fnd::Object& object) {
    for (const fnd::ClassInfo* cls : classChain(object))
        appearanceForClass(*cls)->replay(object);
}

void HXAppearance::collateSuperviews(const ui::View* view, std::vector<const ui::View*>& into) {
    for (const ui::View* v = view; v; v = v->superview().get())
        into.push_back(v);
}

void HXAppearance::applyContainedInTo(fnd::Object& object, const ui::View* superview) {
    std::vector<const ui::View*> superviews;
    bool collated = false;
    for (const fnd::ClassInfo* cls : classChain(object)) {
        auto it = tables().contained.find(cls);
        if (it == tables().contained.end() || it->second.empty()) continue;
        if (!collated) {
            collateSuperviews(superview, superviews);
            collated = true;
        }
        // Copied: a replayed setter may itself ask for proxies and grow the list.
        const std::vector<Ptr> records = it->second;
        for (const auto& record : records) {
            bool all = !superviews.empty();
            for (const fnd::ClassInfo* container : record->containedIn_) {
                bool found = std::any_of(superviews.begin(), superviews.end(),
                                         [&](const ui::View* v) { return v->isKindOfClass(*container); });
                if (!found) {
                    all = false;
                    break;
                }
            }
            if (all) record->replay(object);
        }
    }
}

void HXAppearance::applyAppearanceForSuperview(ui::View& view, const ui::View* superview) {
    if (!isEnabled()) return;
    if (!view.hasAppliedAppearance()) {
        applyTo(view);
        view.setHasAppliedAppearance(true);
    }
    applyContainedInTo(view, superview);
}

void HXAppearance::applyTo(fnd::Object& object, const ui::View* superview) {
    if (!isEnabled()) return;
    applyTo(object);
    applyContainedInTo(object, superview);
}

bool HXAppearance::isEnabled() {
    return tables().enabled;
}

void HXAppearance::setIsEnabled(bool enabled) {
    tables().enabled = enabled;
}

void HXAppearance::resetForTesting() {
    tables().plain.clear();
    tables().contained.clear();
    startUp();
}
