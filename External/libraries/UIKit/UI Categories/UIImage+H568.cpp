#include "External/libraries/UIKit/UI Categories/UIImage+H568.h"

#include "Platform/Foundation/Device.h"

#include <mutex>

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

gfx::Image::NamedLookup& previousLookup() {
    static gfx::Image::NamedLookup lookup;
    return lookup;
}

std::string removingAll(std::string s, const std::string& part) {
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at))
        s.erase(at, part.size());
    return s;
}

} // namespace

std::string tallVariantName(const std::string& name) {
    std::string n = name;
    const std::string png = ".png";
    if (n.size() >= png.size() && n.compare(n.size() - png.size(), png.size(), png) == 0)
        n.resize(n.size() - png.size());
    auto at = n.find("@2x");
    if (at != std::string::npos)
        n.insert(at, "-568h");
    else
        n += "-568h@2x";
    return n;
}

gfx::Image::Ptr imageNamedH568(const std::string& name) {
    std::string tall = tallVariantName(name);
    // The platform adds the scale suffix itself, so the name to load goes without it.
    std::string toLoad = gfx::Image::resourcePath(tall, "png") ? removingAll(tall, "@2x") : name;
    gfx::Image::NamedLookup original;
    {
        std::lock_guard guard(lock());
        original = previousLookup();
    }
    return original ? original(toLoad) : gfx::Image::platformNamed(toLoad);
}

bool installImageNamedH568() {
    if (fnd::Device::idiom() != fnd::InterfaceIdiom::Phone || fnd::Device::screenSize().height <= 480)
        return false;
    auto previous = gfx::Image::exchangeNamedLookup(imageNamedH568);
    std::lock_guard guard(lock());
    previousLookup() = std::move(previous);
    return true;
}
