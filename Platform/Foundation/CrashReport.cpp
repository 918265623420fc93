#include "Platform/Foundation/CrashReport.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace fnd {
namespace {

// Text as XML character data. Characters XML 1.0 cannot carry at all (controls other than tab,
// line feed and carriage return) become '?', so a stray byte never makes the report unreadable.
std::string xmlEscaped(std::string_view text) {
    std::string carried(text);
    for (char& c : carried)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    return text::markupEscaped(carried);
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

struct CrashReport::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string> keys;
    std::string directory;
};

CrashReport& CrashReport::sharedInstance() {
    // Never destroyed: an assertion may fail while static objects are being torn down.
    static CrashReport* report = new CrashReport;
    return *report;
}

CrashReport::CrashReport() : state_(std::make_unique<State>()) {}
CrashReport::~CrashReport() = default;

void CrashReport::setValue(std::string key, std::string text) {
    std::lock_guard lock(state_->mutex);
    state_->keys.insert_or_assign(std::move(key), std::move(text));
}

std::optional<std::string> CrashReport::value(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->keys.find(std::string(key));
    if (it == state_->keys.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, std::string> CrashReport::all() const {
    std::lock_guard lock(state_->mutex);
    return state_->keys;
}

void CrashReport::setDirectory(std::string path) {
    std::lock_guard lock(state_->mutex);
    state_->directory = std::move(path);
}

std::string CrashReport::directory() const {
    std::lock_guard lock(state_->mutex);
    return state_->directory;
}

std::string CrashReport::writeReport(const std::string& message, const char* file, int line) const {
    std::map<std::string, std::string> keys;
    std::string directory;
    {
        std::lock_guard lock(state_->mutex);
        keys = state_->keys;
        directory = state_->directory;
    }
    const char* place = file ? file : "";
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32], stamp[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    long pid = static_cast<long>(::getpid());

    if (!directory.empty()) {
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        plist += "\t<key>message</key>\n\t<string>" + xmlEscaped(message) + "</string>\n";
        plist += "\t<key>file</key>\n\t<string>" + xmlEscaped(place) + "</string>\n";
        plist += "\t<key>line</key>\n\t<integer>" + std::to_string(line) + "</integer>\n";
        plist += "\t<key>date</key>\n\t<date>" + std::string(date) + "</date>\n";
        plist += "\t<key>process</key>\n\t<integer>" + std::to_string(pid) + "</integer>\n";
        plist += "\t<key>keys</key>\n\t<dict>\n";
        for (const auto& [key, text] : keys)
            plist +=
                "\t\t<key>" + xmlEscaped(key) + "</key>\n\t\t<string>" + xmlEscaped(text) + "</string>\n";
        plist += "\t</dict>\n</dict>\n</plist>\n";

        std::string base = directory + "/crash-" + stamp + "-" + std::to_string(pid);
        // A new file each time: an earlier report of the same second is never overwritten.
        for (int n = 0; n < 100; ++n) {
            std::string path = base + (n ? "-" + std::to_string(n) : "") + ".plist";
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) break;
            bool written = writeAll(fd, plist) && ::fsync(fd) == 0;
            ::close(fd);
            if (written) return path;
            ::unlink(path.c_str());
            break;
        }
    }

    std::string text = "crash report " + std::string(date) + " process " + std::to_string(pid) +
                       "\n  assertion: " + message + "\n  at: " + place + ":" + std::to_string(line) + "\n";
    for (const auto& [key, value] : keys)
        text += "  " + key + " = " + value + "\n";
    // Whatever the log level: this is the only trace of the failure.
    logMessage(LogLevel::Error, "CrashReport", "%s", text.c_str());
    return {};
}

void CrashReport::resetForTesting() {
    CrashReport& report = sharedInstance();
    std::lock_guard lock(report.state_->mutex);
    report.state_->keys.clear();
    report.state_->directory.clear();
}

} // namespace fnd
