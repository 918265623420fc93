#pragma once
// The built application running in the background with its output in a file: a test starts it,
// waits for what it logs, and ends it with a signal. The bounds on waiting are in real time; they
// only end a broken run.

#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class RunningTamblor {
public:
    // Starts `binary` with `arguments` and exactly `environment`, input from /dev/null and both
    // outputs to `logPath`.
    RunningTamblor(const std::string& binary, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, std::string logPath);
    // Kills what still runs.
    ~RunningTamblor();
    RunningTamblor(const RunningTamblor&) = delete;
    RunningTamblor& operator=(const RunningTamblor&) = delete;

    bool started() const { return started_; }
    std::string log() const;

    // Waits until the log holds one of the markers, or two minutes pass, or the application ends:
    // the marker and the rest of its line, or empty.
    std::string waitForLog(std::initializer_list<std::string_view> markers);

    // Sends the signal and waits (a minute at most) for the end: the exit status, or -1 for a
    // death by signal or no end within the bound.
    int quitWith(int signal);

private:
    bool ended();

    std::string logPath_;
    pid_t pid_ = -1;
    bool started_ = false;
    int status_ = 0;
};

} // namespace testsupport
