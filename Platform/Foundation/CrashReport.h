#pragma once
// The crash reporter's custom keys: short texts the application keeps up to date as it goes (the
// last alert shown, whether someone is logged in, the account type) so that the report of a
// failed assertion says what the user was doing.
//
// Stands in for the phone's crash-report client: the keys live in this process and are written
// out, with the assertion's message and place, by the default assertion handler (Assert.h) just
// before it aborts. Thread-safe.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class CrashReport {
public:
    static CrashReport& sharedInstance();

    void setValue(std::string key, std::string text);
    std::optional<std::string> value(std::string_view key) const;
    std::map<std::string, std::string> all() const;

    // Where reports go: a directory (the application points it at the sandbox's tmp/ once that
    // exists); empty, the default, writes them to standard error.
    void setDirectory(std::string path);
    std::string directory() const;

    // Writes the report of a failed assertion with every key: an XML property list (keys
    // "message", "file", "line", "date", "process" and "keys") in a new file
    // "crash-YYYYMMDD-HHMMSS-PID[-N].plist" in the directory, or readable text on standard error
    // when no directory is set or the file cannot be written. Returns the file's path, else "".
    std::string writeReport(const std::string& message, const char* file, int line) const;

    static void resetForTesting(); // forgets every key and the directory

    CrashReport();
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace fnd
