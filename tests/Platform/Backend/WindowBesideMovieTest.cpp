// The window on a real X server beside the movie renderer's GL context: both live on the main
// thread. Xvfb is started here when it is installed; without it (or without EGL) the test skips.
#include "Platform/Backend/SDLBackend.h"
#include "Platform/Media/GLContext.h"

#include "support/ChildEnvironment.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An X server of its own on a display it chose itself, ended with the object.
class XServer {
public:
    XServer() {
        const std::string binary = "/usr/bin/Xvfb";
        if (::access(binary.c_str(), X_OK) != 0) return;
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        // The server writes its display number to the pipe once it accepts connections.
        const std::string fd = std::to_string(pipe[1]);
        std::vector<std::string> words = {binary, "-displayfd", fd, "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        testsupport::ChildEnvironment environment;
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environment.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        std::string number;
        // Real time bounds the wait only to end a broken start.
        pollfd ready{pipe[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&ready, 1, 20'000) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class WindowBesideMovieTest : public testsupport::InterfaceTest {};

} // namespace

// The movie renderer makes its own GL context current on the main thread to upload and draw each
// picture. A window that kept a GL context of its own current there made that fail on X11, and a
// playing video showed nothing but black.
TEST_F(WindowBesideMovieTest, TheMoviesGLContextIsMadeCurrentWhileTheWindowIsShown) {
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb here";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto window = makeWindow();
    backend::SDLBackend backend;
    if (!backend.start("test")) GTEST_SKIP() << "SDL opens no window on the X server";
    backend.pump();

    auto context = av::GLContext::create();
    if (!context) GTEST_SKIP() << "no EGL here";
    std::mutex lock;
    for (int picture = 0; picture < 2; ++picture) {
        av::GLContext::Scope scope(*context, lock);
        EXPECT_TRUE(scope.ok()) << "picture " << picture;
        backend.pump(); // the window draws between the pictures
    }
    backend.stop();
}
