#include "External/libraries/FTPServer/FTPListing.h"

#include "External/libraries/FTPServer/FTPPathResolver.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm utc(double unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    ::gmtime_r(&t, &parts);
    return parts;
}

std::string modeText(mode_t mode) {
    std::string text = S_ISDIR(mode) ? "d" : "-";
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        text += (mode & (0400 >> i)) ? letters[i] : '-';
    return text;
}

} // namespace

bool FTPListing::isListable(const Entry& entry) {
    if (FTPPathResolver::isHiddenName(entry.name)) return false;
    return S_ISREG(entry.status.st_mode) || S_ISDIR(entry.status.st_mode);
}

std::vector<FTPListing::Entry> FTPListing::read(int directoryFd, std::size_t limit) {
    std::vector<Entry> entries;
    int fd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return entries;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    while (entries.size() < limit) {
        dirent* item = ::readdir(dir);
        if (!item) break;
        Entry entry;
        entry.name = item->d_name;
        if (entry.name == "." || entry.name == ".." || FTPPathResolver::isHiddenName(entry.name)) continue;
        if (::fstatat(::dirfd(dir), item->d_name, &entry.status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (isListable(entry)) entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::string FTPListing::longLine(const Entry& entry, double nowUnix) {
    double modified = double(entry.status.st_mtim.tv_sec);
    std::tm parts = utc(modified);
    // `ls` shows the year instead of the time for anything older than six months or in the future.
    constexpr double kSixMonths = 182.5 * 24 * 3600;
    bool recent = modified <= nowUnix + 3600 && nowUnix - modified < kSixMonths;
    char when[32];
    if (recent)
        std::snprintf(when, sizeof when, "%s %2d %02d:%02d", kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour,
                      parts.tm_min);
    else
        std::snprintf(when, sizeof when, "%s %2d %5d", kMonths[parts.tm_mon], parts.tm_mday, parts.tm_year + 1900);
    char line[128];
    std::snprintf(line, sizeof line, "%s %3u ftp      ftp      %12" PRIdMAX " %s ",
                  modeText(entry.status.st_mode).c_str(), unsigned(entry.status.st_nlink),
                  std::intmax_t(entry.status.st_size), when);
    return line + entry.name;
}

std::string FTPListing::facts(const Entry& entry, bool writable) {
    bool directory = S_ISDIR(entry.status.st_mode);
    std::string text = directory ? "type=dir;" : "type=file;";
    if (!directory) text += "size=" + std::to_string(entry.status.st_size) + ";";
    text += "modify=" + timeval(double(entry.status.st_mtim.tv_sec)) + ";";
    if (directory)
        text += writable ? "perm=cdeflmp;" : "perm=el;";
    else
        text += writable ? "perm=adfrw;" : "perm=r;";
    char unique[64];
    std::snprintf(unique, sizeof unique, "unique=%jxu%jx;", std::uintmax_t(entry.status.st_dev),
                  std::uintmax_t(entry.status.st_ino));
    return text + unique;
}

std::string FTPListing::timeval(double unixSeconds) {
    std::tm parts = utc(unixSeconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}
