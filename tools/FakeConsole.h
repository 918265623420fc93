#pragma once
// The console of a fake server a person runs by hand: standard input read a line at a time, each
// line's command and its first two words handed on, "help" answered with the switches, anything
// unknown pointed at "help". Output is flushed after every line, so a pipe sees answers at once.
//
// A fake started in the background must keep serving: from an interactive shell its input is the
// terminal it may not read (reading would stop the process), from a script it is /dev/null (at
// once at its end). So the console reads only while it is the terminal's foreground, and input
// that ends without a terminal leaves the fake serving until it is told to stop.

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace fakeconsole {

namespace detail {

// The write end of the stop pipe, for the signal handler.
inline std::atomic<int>& stopPipe() {
    static std::atomic<int> fd{-1};
    return fd;
}

// The stop pipe, made once and open for the rest of the process: the handler runs on whichever
// thread the signal reaches, and one still writing when run() returns must not meet a closed
// descriptor, or one reused since. Both ends are -1 when no pipe could be made.
inline const int* stopPipeEnds() {
    static const auto ends = [] {
        std::array<int, 2> fds{-1, -1};
        if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) fds = {-1, -1};
        return fds;
    }();
    return ends.data();
}

inline void onStop(int) {
    const char byte = 0;
    [[maybe_unused]] auto n = ::write(stopPipe().load(), &byte, 1);
}

// True while standard input is a terminal whose foreground is another process group.
inline bool inBackground() {
    if (!::isatty(STDIN_FILENO)) return false;
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground != -1 && foreground != ::getpgrp();
}

} // namespace detail

// Returns when SIGINT, SIGTERM or SIGHUP arrives, or when a terminal's input ends (Ctrl-D).
// `handle` returns false for a command it does not know.
inline void run(std::string_view help,
                const std::function<bool(const std::string& command, const std::string& a,
                                         const std::string& b)>& handle) {
    const int* fds = detail::stopPipeEnds();
    if (fds[0] < 0) return;
    // A stop that came after an earlier run() ended is not this one's.
    for (char drained[64]; ::read(fds[0], drained, sizeof drained) > 0;) {
    }
    detail::stopPipe() = fds[1];
    struct sigaction action {};
    action.sa_handler = detail::onStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    // A read that races a move to the background fails with EIO instead of stopping the process.
    std::signal(SIGTTIN, SIG_IGN);

    const bool terminal = ::isatty(STDIN_FILENO);
    bool reading = true;
    std::string pending;
    for (;;) {
        const bool listen = reading && !detail::inBackground();
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {listen ? STDIN_FILENO : -1, POLLIN, 0}};
        // In the background the terminal is looked at again each second, for a `fg`.
        if (::poll(polled, 2, reading && !listen ? 1000 : -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (polled[0].revents) break;
        if (!polled[1].revents) continue;
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EIO) continue;
            reading = false;
            continue;
        }
        if (got == 0) {
            if (terminal) break;
            reading = false; // input from a pipe or /dev/null ended: keep serving
            std::cout << "input closed; serving until stopped (Ctrl-C or kill)" << std::endl;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::istringstream words(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::string command, a, b;
            words >> command >> a >> b;
            if (command == "help")
                std::cout << help;
            else if (!command.empty() && !handle(command, a, b))
                std::cout << "unknown command; type \"help\"\n";
            std::cout.flush();
        }
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
}

} // namespace fakeconsole
