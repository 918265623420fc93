#include "Classes/support/KilledWork.h"

#include "Platform/Foundation/Sandbox.h"
#include "support/ChildEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace testsupport {

KilledWork::KilledWork() {
    int commands[2], replies[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes for the killed work";
        return;
    }
    // The program lies beside the test program (tests/Classes/support/killed-work).
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "killed_work").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so the server keeps exactly these two.
    posix_spawn_file_actions_adddup2(&actions, commands[0], 0);
    posix_spawn_file_actions_adddup2(&actions, replies[1], 3);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    testsupport::ChildEnvironment environment; // with the addresses the test set in this process
    const int spawned = ::posix_spawn(&server_, program.c_str(), &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(commands[0]);
    ::close(replies[1]);
    commands_ = commands[1];
    replies_ = replies[0];
    if (spawned != 0) {
        server_ = -1;
        ADD_FAILURE() << program << " did not start: " << spawned;
    }
}

KilledWork::~KilledWork() {
    // Its input closed, the server ends.
    if (commands_ >= 0) ::close(commands_);
    if (replies_ >= 0) ::close(replies_);
    if (server_ > 0) ::waitpid(server_, nullptr, 0);
}

bool KilledWork::readLine(std::string& line) {
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        char buffer[256];
        const ssize_t got = ::read(replies_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

double KilledWork::run(const std::string& action, std::optional<double> delay) {
    const std::string command = action + "\t" + fnd::Sandbox::root() + "\t" + fnd::Sandbox::icloudRoot() + "\n";
    if (server_ < 0 || ::write(commands_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
        ADD_FAILURE() << "the killed work's server took no command";
        return 0;
    }
    std::string line;
    if (!readLine(line) || !line.starts_with("ready ")) {
        ADD_FAILURE() << action << " did not begin its work: " << line;
        while (!line.starts_with("exit ") && readLine(line)) {
        }
        return 0;
    }
    const pid_t worker = std::stoi(line.substr(6));
    const auto start = std::chrono::steady_clock::now();
    if (delay) {
        // The delay only picks where the kill lands; what the tests check holds wherever it does.
        std::this_thread::sleep_for(std::chrono::duration<double>(*delay));
        ::kill(worker, SIGKILL); // not yet reaped, so the number is still this run's
    } else {
        EXPECT_TRUE(readLine(line) && line == "done") << action << " ended its work: " << line;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The server reaps the run before it says how it ended: the files are the tests' once it has.
    bool gone = false;
    while (!gone && readLine(line)) gone = line.starts_with("exit ");
    EXPECT_TRUE(gone) << "the killed work's server ended";
    if (!delay) {
        EXPECT_EQ(line, "exit 0") << action;
    }
    return seconds;
}

} // namespace testsupport
