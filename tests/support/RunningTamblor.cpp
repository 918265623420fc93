#include "support/RunningTamblor.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartBound = std::chrono::seconds(120);
constexpr auto kExitBound = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(20);

} // namespace

RunningTamblor::RunningTamblor(const std::string& binary, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, std::string logPath)
    : logPath_(std::move(logPath)) {
    std::vector<std::string> args = {binary};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    started_ = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    if (!started_) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

RunningTamblor::~RunningTamblor() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string RunningTamblor::log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string RunningTamblor::waitForLog(std::initializer_list<std::string_view> markers) {
    const auto deadline = Clock::now() + kStartBound;
    while (Clock::now() < deadline && !ended()) {
        const std::string text = log();
        for (const auto marker : markers)
            if (const auto at = text.find(marker); at != std::string::npos)
                return text.substr(at, text.find('\n', at) - at);
        std::this_thread::sleep_for(kPoll); // polling a file another process writes
    }
    return {};
}

int RunningTamblor::quitWith(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
    const auto deadline = Clock::now() + kExitBound;
    while (Clock::now() < deadline) {
        if (ended()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        std::this_thread::sleep_for(kPoll); // polling the child's end
    }
    return -1;
}

bool RunningTamblor::ended() {
    if (pid_ <= 0) return true;
    if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

} // namespace testsupport
