#pragma once
// Fonts by font-file name and point size, for labels that draw with fonts loaded from files
// (ui::FontFileLabel). The file names the system asks for are those of commercial faces that are
// never shipped: one table gives each file a role ("widget-regular", "widget-bold") and each role
// an open font of Resources/Fonts. A role's own name ("widget-bold", "caption-bold") stands for
// itself. A file the table does not know gives no font.
//
// Fonts are made once per file and size and shared. Safe from any thread.

#include "Platform/Graphics/Font.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace gfx {

class FontFileLoader {
public:
    static FontFileLoader& sharedLoader();

    // The font of the file at the size; null for an unknown file or a size that is not positive.
    Font::Ptr fontWithFile(const std::string& fileName, double pointSize);
    // The role a font-file name stands for, if the table knows it.
    static std::optional<std::string> roleForFile(const std::string& fileName);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, double>, Font::Ptr> cache_;
};

} // namespace gfx
