#include "External/libraries/Core/FileManagerCategories.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::optional<struct statx> examine(const std::string& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0) return std::nullopt;
    return info;
}

fnd::Date wholeSeconds(const struct statx_timestamp& t) {
    return fnd::Date::fromUnix(double(t.tv_sec));
}

} // namespace

std::optional<fnd::Date> modificationDateForFileAtPath(const std::string& path) {
    auto info = examine(path);
    if (!info) return std::nullopt;
    return wholeSeconds(info->stx_mtime);
}

std::optional<fnd::Date> creationDateForFileAtPath(const std::string& path) {
    auto info = examine(path);
    if (!info) return std::nullopt;
    return wholeSeconds(info->stx_mask & STATX_BTIME ? info->stx_btime : info->stx_mtime);
}
