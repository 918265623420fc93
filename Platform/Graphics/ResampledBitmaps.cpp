#include "Platform/Graphics/ResampledBitmaps.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace gfx {
namespace {

struct Entry {
    int width = 0, height = 0; // the size last asked for
    std::shared_ptr<const Bitmap> copy;
};

struct Table {
    std::mutex lock;
    std::unordered_map<const Bitmap*, Entry> entries;
};

Table& table() {
    static Table* t = new Table; // bitmaps may outlive static destruction
    return *t;
}

} // namespace

std::shared_ptr<const Bitmap> ResampledBitmaps::find(const Bitmap& bitmap, int width, int height,
                                                     const std::function<std::shared_ptr<Bitmap>()>& make) {
    Table& t = table();
    std::shared_ptr<const Bitmap> dropped; // let go outside the lock: its end calls forget()
    {
        std::lock_guard guard(t.lock);
        Entry& e = t.entries[&bitmap];
        if (e.width == width && e.height == height) {
            if (e.copy) return e.copy;
        } else {
            dropped = std::move(e.copy);
            e = Entry{width, height, nullptr};
            return nullptr;
        }
    }
    std::shared_ptr<const Bitmap> copy = make();
    if (!copy) return nullptr;
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(&bitmap);
    // Forgotten or asked at another size meanwhile: this copy serves once.
    if (it == t.entries.end() || it->second.width != width || it->second.height != height) return copy;
    dropped = std::move(it->second.copy);
    it->second.copy = copy;
    return copy;
}

void ResampledBitmaps::forget(const Bitmap* bitmap) {
    Table& t = table();
    std::shared_ptr<const Bitmap> dropped;
    {
        std::lock_guard guard(t.lock);
        auto it = t.entries.find(bitmap);
        if (it == t.entries.end()) return;
        dropped = std::move(it->second.copy);
        t.entries.erase(it);
    }
}

} // namespace gfx
