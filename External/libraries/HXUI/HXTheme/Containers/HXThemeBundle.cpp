#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"

#include "External/libraries/HXUI/HXTheme/Formats/HXThemeFormatPlist.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageName.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

namespace text = fnd::text;

// The pictures of every bundle, by the name callers ask for. Made by the first bundle opened.
struct ImageCache {
    std::mutex lock;
    std::optional<std::unordered_map<std::string, gfx::Image::Ptr>> images;
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

void makeImageCache() {
    auto& cache = imageCache();
    std::lock_guard guard(cache.lock);
    if (cache.images) return;
    cache.images.emplace();
    cache.images->reserve(100);
}

gfx::Image::Ptr cachedImage(const std::string& name) {
    auto& cache = imageCache();
    std::lock_guard guard(cache.lock);
    if (!cache.images) return nullptr;
    auto it = cache.images->find(name);
    return it == cache.images->end() ? nullptr : it->second;
}

void cacheImage(const std::string& name, gfx::Image::Ptr image) {
    auto& cache = imageCache();
    std::lock_guard guard(cache.lock);
    if (!cache.images) return;
    (*cache.images)[name] = std::move(image);
}

void emptyImageCache() {
    auto& cache = imageCache();
    std::lock_guard guard(cache.lock);
    if (cache.images) cache.images->clear();
}

bool onPad() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
}

} // namespace

HXThemeBundle::HXThemeBundle(const std::string& name, const std::string& type, const std::string& folder) {
    bundle_ = fnd::Bundle::bundleWithPath(fnd::format("%@/%@.%@.theme.bundle", folder, name, type));
    FND_ASSERT(bundle_, fnd::format("Bundle %@ could not be found", name));
    setIdentifier(name);
    makeImageCache();
    if (!bundle_) return;

    fnd::Dictionary metadata;
    if (auto path = bundle_->pathForResource("metadata", "plist"))
        if (auto value = fnd::Value::readPlistFile(*path); value && value->dictionary())
            metadata = *value->dictionary();
    auto entry = [&](const char* key) -> const fnd::Value* {
        auto it = metadata.find(key);
        return it == metadata.end() ? nullptr : &it->second;
    };

    const fnd::Value* preview = entry(onPad() ? "previewImageiPad" : "previewImageiPhone");
    if (!preview) preview = entry("previewImage");
    if (preview) setPreviewImage(imageNamed(preview->stringValue()));

    if (const fnd::Value* title = entry("title")) setTitle(title->stringValue());
    if (const fnd::Value* look = entry("look")) look_ = look->stringValue();
    if (const fnd::Value* order = entry("order"))
        setOrderIndex(order->isString() ? text::intValue(*order->string()) : order->intValue());
}

HXThemeBundle::HXThemeBundle(const std::string& name, const std::string& type)
    : HXThemeBundle(name, type, fnd::Bundle::mainBundle()->bundlePath()) {}

HXThemeBundle::HXThemeBundle(const std::string& name) : HXThemeBundle(name, "ui") {}

std::vector<std::string> HXThemeBundle::listing() const {
    std::vector<std::string> names;
    if (!bundle_) return names;
    std::error_code ec;
    std::filesystem::directory_iterator it(bundle_->bundlePath(), ec), end;
    for (; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    FND_ASSERT(!ec, fnd::format("Bundle load error %@", ec.message()));
    if (ec) return {};
    // Directory order differs between file systems; the order of the theme files decides which
    // value of a constant defined twice wins, so it must be the same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

void HXThemeBundle::loadInterfaceType() {
    for (const auto& name : listing()) {
        if (!text::hasSuffix(name, "theme.plist")) continue;
        if (text::hasSuffix(name, "ipad.theme.plist"))
            interfaceType_ |= InterfaceTypeiPad;
        else if (text::hasSuffix(name, "iphone.theme.plist"))
            interfaceType_ |= InterfaceTypeiPhone;
        else if (text::hasSuffix(name, "osx.theme.plist"))
            interfaceType_ |= InterfaceTypeDesktop;
    }
}

void HXThemeBundle::apply() {
    emptyImageCache();
    const bool pad = onPad();
    if (!look_.empty())
        if (auto path = ui::look::path()) {
            HXThemeFormatPlist reader(*path, constants(), *this);
            for (const char* section : {"constants", look_.c_str()}) {
                fnd::Dictionary values = ui::look::section(section);
                values.erase("#");
                reader.parseConstants(values, *constants());
            }
        }
    for (const auto& name : listing()) {
        if (!text::hasSuffix(name, "theme.plist")) continue;
        if (text::hasSuffix(name, "ipad.theme.plist") && !pad) continue;
        if (text::hasSuffix(name, "iphone.theme.plist") && pad) continue;
        if (text::hasSuffix(name, "osx.theme.plist")) continue;
        HXThemeFormatPlist reader(fnd::format("%@/%@", bundle_->bundlePath(), name), constants(), *this);
        reader.load();
    }
}

gfx::Image::Ptr HXThemeBundle::loadResource(const std::string& base, const std::string& type) const {
    if (!bundle_) return nullptr;
    if (gfx::Image::screenScale() >= 2)
        if (auto path = bundle_->pathForResource(base + "@2x", type))
            if (auto image = gfx::Image::fromFile(*path)) return image;
    if (auto path = bundle_->pathForResource(base, type)) return gfx::Image::fromFile(*path);
    return nullptr;
}

gfx::Image::Ptr HXThemeBundle::imageNamed(const std::string& name) {
    if (auto cached = cachedImage(name)) return cached;
    auto image = loadResource(text::stringByDeletingPathExtension(name), text::pathExtension(name));
    FND_ASSERT(image, fnd::format("Image %@ cannot be found", name));
    if (image) {
        gfx::setImageName(image, name);
        cacheImage(name, image);
    }
    return image;
}

gfx::Image::Ptr HXThemeBundle::animatedImageNamed(const std::string& name, double duration) {
    if (auto cached = cachedImage(name)) return cached;
    std::string base = text::stringByDeletingPathExtension(name);
    std::string type = text::pathExtension(name);
    if (type.empty()) type = "png";
    std::vector<gfx::Image::Ptr> frames;
    for (int i = 1;; ++i) {
        auto frame = loadResource(fnd::format("%@%i", base, i), type);
        if (!frame) break;
        frames.push_back(std::move(frame));
    }
    // Nothing to animate without a first frame; nothing is cached then, so a later request
    // looks again.
    auto image = gfx::Image::animated(std::move(frames), duration);
    if (image) cacheImage(name, image);
    return image;
}

void HXThemeBundle::resetForTesting() {
    emptyImageCache();
}
