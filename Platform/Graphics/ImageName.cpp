#include "Platform/Graphics/ImageName.h"

#include <map>
#include <mutex>
#include <utility>

namespace gfx {

namespace {

struct Names {
    std::mutex mutex;
    // By address; the weak reference tells a live image from a new one at a reused address.
    std::map<const Image*, std::pair<std::weak_ptr<const Image>, std::string>> byImage;
    std::size_t pruneAt = 256;
};

Names& names() {
    static auto* table = new Names;
    return *table;
}

} // namespace

void setImageName(const Image::Ptr& image, const std::string& name) {
    if (!image) return;
    auto& table = names();
    std::lock_guard lock(table.mutex);
    table.byImage[image.get()] = {image, name};
    if (table.byImage.size() < table.pruneAt) return;
    std::erase_if(table.byImage, [](const auto& entry) { return entry.second.first.expired(); });
    table.pruneAt = std::max<std::size_t>(256, table.byImage.size() * 2);
}

std::optional<std::string> imageName(const Image::Ptr& image) {
    if (!image) return std::nullopt;
    auto& table = names();
    std::lock_guard lock(table.mutex);
    auto it = table.byImage.find(image.get());
    if (it == table.byImage.end() || it->second.first.lock() != image) return std::nullopt;
    return it->second.second;
}

} // namespace gfx
