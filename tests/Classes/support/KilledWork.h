#pragma once
// Vault work in a process of its own that a test kills (SIGKILL) at a moment it picks: the kill
// tests' child. The work (tests/Classes/support/killed-work) runs on the vault of this process's
// sandbox; its actions are listed there.
//
// The program starts once per KilledWork and forks a process for each run: a sanitized program
// spends about a second of CPU loading and registering its globals before main, which the kill
// tests paid in every one of their runs. Each run is still a process of its own, killed whole.

#include <optional>
#include <string>

#include <sys/types.h>

namespace testsupport {

class KilledWork {
public:
    KilledWork();
    ~KilledWork();
    KilledWork(const KilledWork&) = delete;
    KilledWork& operator=(const KilledWork&) = delete;

    // Runs ACTION in a new process; kills it `delay` seconds after its work began unless it ended
    // first, and answers once it is gone. Answers the seconds from the start of its work to its end
    // or to the kill. A run that is not killed must end its work and exit with 0 (a test failure
    // otherwise), so the kills land in work that completes when left alone.
    double run(const std::string& action, std::optional<double> delay);

private:
    bool readLine(std::string& line);

    pid_t server_ = -1;
    int commands_ = -1; // the server's standard input
    int replies_ = -1;  // what the server and its runs say, a line at a time
    std::string pending_;
};

} // namespace testsupport
