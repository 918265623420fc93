#include "Platform/Graphics/LayerDamage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace gfx {
namespace {

bool sameMap(const Homography& a, const Homography& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

// Whether the sublayers both lists hold come in another order.
bool reordered(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& now) {
    if (before == now) return false;
    std::unordered_set<std::uint64_t> inBefore(before.begin(), before.end()), inNow(now.begin(), now.end());
    std::vector<std::uint64_t> a, b;
    for (auto s : before)
        if (inNow.count(s)) a.push_back(s);
    for (auto s : now)
        if (inBefore.count(s)) b.push_back(s);
    return a != b;
}

struct Identity {
    std::uint64_t serial = 0;
    std::uint64_t stamp = 0;
};

// Kept beside the layers rather than in them: a layer's identity and last change, by address.
struct Identities {
    std::mutex lock;
    std::unordered_map<const Layer*, Identity> byLayer;
    std::uint64_t serials = 0;
};

Identities& identities() {
    static Identities* all = new Identities; // layers may outlive static destruction
    return *all;
}

Identity identityOf(const Layer& layer) {
    Identities& all = identities();
    std::lock_guard guard(all.lock);
    auto it = all.byLayer.find(&layer);
    return it == all.byLayer.end() ? Identity{} : it->second;
}

} // namespace

std::uint64_t LayerDamage::serialOf(const Layer& layer) {
    return identityOf(layer).serial;
}

std::uint64_t LayerDamage::stampOf(const Layer& layer) {
    return identityOf(layer).stamp;
}

void LayerDamage::layerMade(const Layer* layer) {
    Identities& all = identities();
    std::lock_guard guard(all.lock);
    all.byLayer[layer] = Identity{++all.serials, 0};
}

void LayerDamage::layerChanged(const Layer* layer, std::uint64_t changeCount) {
    Identities& all = identities();
    std::lock_guard guard(all.lock);
    auto it = all.byLayer.find(layer);
    if (it != all.byLayer.end()) it->second.stamp = changeCount;
}

void LayerDamage::layerGone(const Layer* layer) {
    Identities& all = identities();
    std::lock_guard guard(all.lock);
    all.byLayer.erase(layer);
}

void LayerDamage::begin(double now) {
    now_ = now;
    finished_ = false;
    roots_.clear();
    current_.clear();
    byLayer_.clear();
    shown_.clear();
}

void LayerDamage::reset() {
    all_ = true;
    previous_.clear();
    previousRoots_.clear();
    previousBySerial_.clear();
}

int LayerDamage::add(const Layer* model, Record record) {
    current_.push_back(std::move(record));
    const int index = int(current_.size() - 1);
    byLayer_[model] = index;
    return index;
}

const LayerDamage::Record* LayerDamage::find(const Layer* model) const {
    auto it = byLayer_.find(model);
    if (it == byLayer_.end()) return nullptr;
    const Record& r = (finished_ ? previous_ : current_)[std::size_t(it->second)];
    return r.serial == serialOf(*model) ? &r : nullptr;
}

Layer::Ptr LayerDamage::shown(const Layer* model) const {
    auto it = shown_.find(model);
    if (it == shown_.end() || it->second.first != serialOf(*model)) return nullptr;
    return it->second.second;
}

std::vector<Rect> LayerDamage::finish(const Rect& limit) {
    for (Record& r : current_)
        r.damageBox = r.unit >= 0 ? current_[std::size_t(r.unit)].box : r.box;

    cairo_region_t* region = cairo_region_create();
    auto damage = [&](const Rect& box) {
        Rect r = intersection(box, limit);
        if (isNull(r) || r.isEmpty()) return;
        r = integral(r);
        cairo_rectangle_int_t rect{int(r.x()), int(r.y()), int(r.width()), int(r.height())};
        cairo_region_union_rectangle(region, &rect);
    };

    if (all_ || reordered(previousRoots_, roots_)) {
        damage(limit);
    } else {
        std::unordered_set<std::uint64_t> seen;
        for (const Record& r : current_) {
            seen.insert(r.serial);
            auto it = previousBySerial_.find(r.serial);
            if (it == previousBySerial_.end()) {
                damage(r.damageBox);
                continue;
            }
            const Record& old = previous_[it->second];
            const bool unitChanged = (old.unit < 0) != (r.unit < 0) ||
                                     (r.unit >= 0 && previous_[std::size_t(old.unit)].serial !=
                                                         current_[std::size_t(r.unit)].serial);
            if (old.stamp != r.stamp || old.animation != r.animation || old.mask != r.mask ||
                !sameMap(old.toDevice, r.toDevice) || unitChanged || reordered(old.order, r.order)) {
                damage(old.damageBox);
                damage(r.damageBox);
            }
        }
        for (const Record& old : previous_)
            if (!seen.count(old.serial)) damage(old.damageBox);
    }

    // A shadow cast by a layer's whole look is blurred from all of it: where part of such a layer
    // is drawn again, all of it is.
    for (bool grew = true; grew && !all_;) {
        grew = false;
        for (const Record& r : current_) {
            if (!r.wholeOnly || isNull(r.box) || r.box.isEmpty()) continue;
            Rect box = integral(intersection(r.box, limit));
            if (isNull(box) || box.isEmpty()) continue;
            cairo_rectangle_int_t rect{int(box.x()), int(box.y()), int(box.width()), int(box.height())};
            if (cairo_region_contains_rectangle(region, &rect) == CAIRO_REGION_OVERLAP_PART) {
                cairo_region_union_rectangle(region, &rect);
                grew = true;
            }
        }
    }

    std::vector<Rect> out;
    const int n = cairo_region_num_rectangles(region);
    if (n > 64) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(region, &e);
        out.emplace_back(e.x, e.y, e.width, e.height);
    } else {
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t e;
            cairo_region_get_rectangle(region, i, &e);
            out.emplace_back(e.x, e.y, e.width, e.height);
        }
    }
    cairo_region_destroy(region);

    all_ = false;
    previous_.swap(current_);
    previousRoots_.swap(roots_);
    previousBySerial_.clear();
    for (std::size_t i = 0; i < previous_.size(); ++i)
        previousBySerial_[previous_[i].serial] = i;
    current_.clear();
    finished_ = true; // the drawing that follows reads this survey's records, now previous_
    return out;
}

} // namespace gfx
