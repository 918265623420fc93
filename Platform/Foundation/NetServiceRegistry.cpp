#include "Platform/Foundation/NetServiceRegistry.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd::serviceregistry {

namespace {
constexpr const char* kSuffix = ".service";
constexpr std::size_t kMaxRecordBytes = 64 * 1024; // records are tiny; never read a stray big file

std::string withDot(std::string s) {
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}
} // namespace

std::string path() {
    if (auto over = environment::get("TAMBLOR_SERVICE_REGISTRY"); over && !over->empty()) return *over;
    if (auto runtime = environment::get("XDG_RUNTIME_DIR"); runtime && !runtime->empty())
        return *runtime + "/tamblor-services";
    return "/tmp/tamblor-services-" + std::to_string(::getuid());
}

bool ensureFolder(const std::string& dir) {
    if (FileManager::isDirectory(dir)) return true;
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return FileManager::isDirectory(dir);
    return FileManager::createDirectory(dir, true);
}

std::string normalDomain(const std::string& domain) {
    return domain.empty() ? std::string("local.") : withDot(domain);
}

std::string normalType(const std::string& type) {
    return withDot(type);
}

std::string fileName(const std::string& domain, const std::string& type, const std::string& name) {
    // Hex keeps the name safe as a path component; 63-byte service names stay under NAME_MAX.
    static const char* digits = "0123456789abcdef";
    std::string key = domain + '\t' + type + '\t' + name;
    std::string out;
    out.reserve(key.size() * 2 + 8);
    for (unsigned char c : key) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + kSuffix;
}

std::string temporaryName(const std::string& dir) {
    static std::atomic<unsigned> counter{0};
    return dir + "/.pending-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool writeLocked(const std::string& path, const Data& bytes, int* lockFd) {
    if (bytes.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Locked before anyone can see the file under its real name, so it is never taken for stale.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (!ok) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    *lockFd = fd;
    return true;
}

bool isLive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A lock on a fresh open file description conflicts even with one held in this process.
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

std::map<std::string, std::string> liveRecords(const std::string& dir) {
    std::map<std::string, std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || name.size() <= std::char_traits<char>::length(kSuffix) ||
            name.compare(name.size() - std::char_traits<char>::length(kSuffix), std::string::npos, kSuffix) != 0)
            continue;
        const std::string full = dir + "/" + name;
        const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        const bool live = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        std::string contents;
        if (live) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && contents.size() < kMaxRecordBytes)
                contents.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        if (live && !contents.empty() && contents.size() < kMaxRecordBytes) out.emplace(name, std::move(contents));
    }
    ::closedir(d);
    return out;
}

} // namespace fnd::serviceregistry
