#include "Platform/Graphics/FontFileLoader.h"

namespace gfx {
namespace {

struct Role {
    const char* role;
    const char* fontName; // as Font::named takes it: an open family shipped in Resources/Fonts
};

// File names the system asks for → roles → open fonts. The only place the file names appear.
constexpr std::pair<const char*, const char*> kFiles[] = {
    {"MyriadPro-Regular.otf", "widget-regular"},
    {"MyriadPro-Bold.otf", "widget-bold"},
};
constexpr Role kRoles[] = {
    {"widget-regular", "Liberation Sans-Regular"},
    {"widget-bold", "Liberation Sans-Bold"},
    {"caption-bold", "Liberation Sans-Bold"},
};

} // namespace

FontFileLoader& FontFileLoader::sharedLoader() {
    static FontFileLoader loader;
    return loader;
}

std::optional<std::string> FontFileLoader::roleForFile(const std::string& fileName) {
    for (const auto& [file, role] : kFiles)
        if (fileName == file) return role;
    // Code written for this system names the role itself.
    for (const Role& r : kRoles)
        if (fileName == r.role) return std::string(r.role);
    return std::nullopt;
}

Font::Ptr FontFileLoader::fontWithFile(const std::string& fileName, double pointSize) {
    if (!(pointSize > 0)) return nullptr;
    auto role = roleForFile(fileName);
    if (!role) return nullptr;
    std::lock_guard lock(mutex_);
    auto key = std::make_pair(fileName, pointSize);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Font::Ptr font;
    for (const Role& r : kRoles)
        if (*role == r.role) font = Font::named(r.fontName, pointSize);
    if (font) cache_.emplace(key, font);
    return font;
}

} // namespace gfx
