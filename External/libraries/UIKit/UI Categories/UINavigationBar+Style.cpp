#include "UINavigationBar+Style.h"

#include <map>

namespace {

// Offsets attached to bars, by bar; entries of bars that have gone are dropped as others come.
struct Attached {
    std::weak_ptr<const fnd::Object> bar;
    gfx::Size offset;
};

std::map<const void*, Attached>& attached() {
    static std::map<const void*, Attached> table;
    return table;
}

void attach(const ui::View& bar, gfx::Size offset) {
    auto& table = attached();
    std::erase_if(table, [](const auto& entry) { return entry.second.bar.expired(); });
    table[&bar] = Attached{bar.weak_from_this(), offset};
}

gfx::Size attachedOffset(const ui::View& bar) {
    auto& table = attached();
    auto it = table.find(&bar);
    if (it == table.end()) return {};
    // Another bar at the address of one that has gone has no offset of its own.
    if (it->second.bar.lock().get() != &bar) return {};
    return it->second.offset;
}

void cast(ui::View& bar) {
    gfx::Size offset = attachedOffset(bar);
    if (offset == gfx::Size{}) return;
    auto& layer = *bar.layer();
    layer.setShadowColor(gfx::Color::black());
    layer.setShadowOffset(offset);
    layer.setShadowOpacity(0.5);
    layer.setMasksToBounds(false);
    layer.setShouldRasterize(true);
}

} // namespace

void setShadowOffset(ui::NavigationBar& bar, gfx::Size offset) {
    attach(bar, offset);
    cast(bar);
}

gfx::Size shadowOffset(const ui::NavigationBar& bar) {
    return attachedOffset(bar);
}

void applyShadow(ui::NavigationBar& bar) {
    cast(bar);
}

void setShadowOffset(ui::Toolbar& bar, gfx::Size offset) {
    attach(bar, offset);
    cast(bar);
}

gfx::Size shadowOffset(const ui::Toolbar& bar) {
    return attachedOffset(bar);
}

void applyShadow(ui::Toolbar& bar) {
    cast(bar);
}
