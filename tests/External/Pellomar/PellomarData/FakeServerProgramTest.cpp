// The fake streaming server as the program a person starts: from a script or in the background
// its input is closed or not its own, and it must go on serving until it is told to stop. Its
// help names every misbehaviour the tests switch on, so a person can try each by hand.

#include "tools/fake-pellomar/PellomarServer.h"
#include "support/ChildEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

TEST(FakeServerProgramTest, ServesAfterItsInputClosesUntilTerminated) {
    char media[] = "/tmp/fake-pellomar-media-XXXXXX";
    ASSERT_NE(::mkdtemp(media), nullptr);
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = TAMBLOR_FAKE_PELLOMAR;
    std::string args[] = {"--media", media, "--port", "0", "--no-registry", "--no-udp"};
    char* argv[] = {program.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    pid_t pid = -1;
    testsupport::ChildEnvironment environment;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);

    // A command from the script, then the end of its input.
    const char command[] = "help\n";
    ASSERT_EQ(::write(in[1], command, sizeof command - 1), ssize_t(sizeof command - 1));
    ::close(in[1]);

    FILE* output = ::fdopen(out[0], "r");
    int port = 0;
    bool answered = false, closed = false;
    std::string said;
    char line[512];
    while (!closed && std::fgets(line, sizeof line, output)) {
        const std::string text = line;
        said += text;
        if (auto at = text.find("http://127.0.0.1:"); text.starts_with("serving ") && at != std::string::npos)
            port = std::stoi(text.substr(at + 17));
        answered |= text.starts_with("lapse ");
        closed = text.starts_with("input closed;");
    }
    EXPECT_GT(port, 0);
    EXPECT_TRUE(answered) << "the command before the end of input was answered";
    for (const char* name : fakepellomar::PellomarServer::kMisbehaviourNames)
        EXPECT_NE(said.find(std::string(" ") + name + " "), std::string::npos) << "help lists " << name;
    ASSERT_TRUE(closed) << "the fake ended with its input";
    EXPECT_TRUE(accepts(port)) << "still serving after its input closed";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a terminated fake returns from main";
    std::fclose(output);
    ::rmdir(media);
}

} // namespace
