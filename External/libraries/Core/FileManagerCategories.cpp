#include "External/libraries/Core/FileManagerCategories.h"

#include "Platform/Foundation/FileManager.h"

#include <cmath>

namespace {

// The file's own attributes: a symbolic link is followed to the file it names.
std::optional<fnd::FileAttributes> attributes(const std::string& path) {
    return fnd::FileManager::attributesOfItemThroughLinks(path);
}

fnd::Date wholeSeconds(fnd::Date date) {
    return fnd::Date::fromUnix(std::floor(date.unixSeconds()));
}

} // namespace

std::optional<fnd::Date> modificationDateForFileAtPath(const std::string& path) {
    auto info = attributes(path);
    if (!info) return std::nullopt;
    return wholeSeconds(info->modificationDate);
}

std::optional<fnd::Date> creationDateForFileAtPath(const std::string& path) {
    auto info = attributes(path);
    if (!info) return std::nullopt;
    return wholeSeconds(info->creationDate);
}
