#pragma once
// Theme bundles made on disk by a test: property lists and small pictures whose pixel width tells
// them apart. Header-only, for test programs that link the graphics library.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

inline void writePlist(const std::filesystem::path& path, const fnd::Dictionary& root) {
    std::filesystem::create_directories(path.parent_path());
    fnd::Value(root).writePlistFile(path.string());
}

// A transparent PNG of width × height pixels.
inline void writePicture(const std::filesystem::path& path, int width, int height = 4) {
    std::filesystem::create_directories(path.parent_path());
    auto image = gfx::Image::make(gfx::Bitmap::make(width, height));
    fnd::Data png = gfx::pngRepresentation(*image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// "<folder>/<name>.<type>.theme.bundle" with a metadata list (and nothing else yet).
inline std::filesystem::path makeThemeBundle(const std::filesystem::path& folder, const std::string& name,
                                             const std::string& type, const fnd::Dictionary& metadata = {}) {
    auto bundle = folder / (name + "." + type + ".theme.bundle");
    writePlist(bundle / "metadata.plist", metadata);
    return bundle;
}

} // namespace testsupport
