#include "Classes/Model/TemporaryFiles.h"

#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// An unpacking or an atomic write goes on writing until it ends: a temporary file nobody wrote to
// for this long belongs to a writer that is gone.
constexpr auto kStaleAfter = std::chrono::hours(24);

// The writer's process id in a temporary name, else nothing.
std::optional<std::string> writerOf(const std::string& name) {
    std::size_t pidAt;
    if (name.starts_with(".unzip-"))
        pidAt = 7;
    else if (name.starts_with(".") && name.find(".tmp-") != std::string::npos)
        pidAt = name.rfind(".tmp-") + 5;
    else
        return std::nullopt;
    const std::size_t dash = name.find('-', pidAt);
    if (dash == std::string::npos || dash == pidAt) return std::nullopt;
    std::string pid = name.substr(pidAt, dash - pidAt);
    if (pid.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return pid;
}

// The device tag of an unpacking's temporary name, else "".
std::string deviceOf(const std::string& name) {
    if (!name.starts_with(".unzip-")) return {};
    const std::size_t first = name.find('-', 7);
    const std::size_t second = first == std::string::npos ? first : name.find('-', first + 1);
    if (second == std::string::npos) return {};
    return name.substr(second + 1, name.find('.', second + 1) - second - 1);
}

// Every regular file below `root` (links are not followed).
template <typename Visit> void walk(const std::string& root, Visit visit) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && !it->is_symlink(error)) visit(it->path());
}

} // namespace

std::string TemporaryFiles::deviceTag() {
    const std::string identifier = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    std::string tag;
    for (const char c : identifier)
        if (std::isxdigit(static_cast<unsigned char>(c)) && tag.size() < 8)
            tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tag.size() == 8 ? tag : "00000000";
}

bool TemporaryFiles::isLeftover(const std::string& name) {
    // One of this process is still being written.
    const auto pid = writerOf(name);
    return pid && *pid != std::to_string(::getpid());
}

int TemporaryFiles::removeLeftoversBelow(const std::string& root) {
    int removed = 0;
    walk(root, [&](const std::filesystem::path& path) {
        if (isLeftover(path.filename().string()) && ::unlink(path.c_str()) == 0) ++removed;
    });
    return removed;
}

int TemporaryFiles::removeLeftoversOfSharedFolder(const std::string& root) {
    int removed = 0;
    const std::string mine = deviceTag();
    walk(root, [&](const std::filesystem::path& path) {
        const std::string name = path.filename().string();
        if (!isLeftover(name)) return;
        bool stale = deviceOf(name) == mine;
        if (!stale) {
            std::error_code error;
            const auto written = std::filesystem::last_write_time(path, error);
            stale = !error && std::filesystem::file_time_type::clock::now() - written > kStaleAfter;
        }
        if (stale && ::unlink(path.c_str()) == 0) ++removed;
    });
    return removed;
}
