// Devices of the shared area as processes of their own (sync_device), against the fake sync service
// of this test: what a device killed with SIGKILL leaves behind, and what it does when started again.

#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Value.h"
#include "support/HTTPTestServer.h"
#include "support/MorwenthService.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <deque>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// One sync_device process with its standard input and output as pipes.
class Device {
public:
    Device(const std::vector<std::string>& arguments) {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {TAMBLOR_SYNC_DEVICE};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        reader_ = std::thread([this] { read(); });
    }
    ~Device() {
        if (pid_ > 0) kill();
        if (reader_.joinable()) reader_.join();
        ::close(output_);
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size()));
    }
    // The next line (after those already taken) that starts with `prefix`; empty when none came.
    std::string next(const std::string& prefix, std::chrono::seconds bound = 120s) {
        std::unique_lock lock(mutex_);
        const auto until = std::chrono::steady_clock::now() + bound;
        while (true) {
            while (!lines_.empty()) {
                std::string line = std::move(lines_.front());
                lines_.pop_front();
                if (line.starts_with(prefix)) return line;
            }
            if (ended_ || changed_.wait_until(lock, until) == std::cv_status::timeout) return {};
        }
    }
    // Sends `command` and answers the lines it printed, the last one "ok" or "failed ...".
    std::vector<std::string> lines(const std::string& command) {
        send(command);
        std::vector<std::string> printed;
        std::unique_lock lock(mutex_);
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (true) {
            while (!lines_.empty()) {
                printed.push_back(std::move(lines_.front()));
                lines_.pop_front();
                if (printed.back() == "ok" || printed.back().starts_with("failed")) return printed;
            }
            if (ended_ || changed_.wait_until(lock, until) == std::cv_status::timeout) return printed;
        }
    }
    std::string run(const std::string& command) {
        const auto printed = lines(command);
        return printed.empty() ? "no answer" : printed.back();
    }
    // The line of `command`'s answer that starts with `prefix`.
    std::string line(const std::string& command, const std::string& prefix) {
        for (const auto& printed : lines(command))
            if (printed.starts_with(prefix)) return printed;
        return {};
    }
    // Waits until the device reports registration status 4; answers its mirror root.
    std::string registered() {
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < until) {
            const std::string status = line("status", "status ");
            if (status.starts_with("status 4 /")) return status.substr(9);
            lastStatus = status;
            std::this_thread::yield();
        }
        return {};
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        ::close(input_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    void quit() {
        send("quit");
        ::close(input_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        pid_ = -1;
    }

private:
    void read() {
        std::string pending;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(output_, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, std::size_t(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                std::lock_guard lock(mutex_);
                lines_.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
                changed_.notify_all();
            }
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

public:
    std::string lastStatus;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};

void setAttribute(const std::string& path, const std::string& key, const fnd::Value& value) {
    const fnd::Data bytes = value.toPlistData(fnd::Value::Format::Binary);
    ASSERT_TRUE(fnd::ExtendedAttributes::set(path, key, bytes));
}

std::optional<fnd::Value> attribute(const std::string& path, const std::string& key) {
    auto bytes = fnd::ExtendedAttributes::get(path, key);
    return bytes ? fnd::Value::fromPlistData(*bytes) : std::nullopt;
}

TEST(SyncDeviceTest, KilledMidDownloadThePlaceholderKeepsItsIdentityAndThenDownloads) {
    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir tmp;
    testsupport::MorwenthService service;
    const std::string email = "bea@example.org";
    const std::string deviceID = "B0B0B0B0-0000-4000-8000-000000000001";
    service.registerDevice(email, deviceID);

    // The file's bytes: the first request stops after its first megabyte until the test lets go
    // (the device is killed meanwhile); later requests get everything.
    std::string bytes(4u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131) >> 7);
    testsupport::HTTPTestServer http;
    auto& reached = http.gate();
    auto& release = http.gate();
    std::atomic<int> requests{0};
    http.server().Get("/clip.mov", [&](const httplib::Request&, httplib::Response& res) {
        const bool first = requests++ == 0;
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [&, first](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (first && offset >= (1u << 20)) {
                                         reached.open();
                                         release.wait(600);
                                         return false;
                                     }
                                     const std::size_t size = std::min<std::size_t>(1u << 20, bytes.size() - offset);
                                     sink.write(bytes.data() + offset, size);
                                     return true;
                                 });
    });
    http.start();

    const std::vector<std::string> arguments = {"--home", tmp.file("bea"), "--email", email, "--device-id", deviceID,
                                                "--trust", service.certificatePath()};
    auto device = std::make_unique<Device>(arguments);
    const std::string root = device->registered();
    ASSERT_FALSE(root.empty()) << device->lastStatus;
    ASSERT_EQ(device->run("create Trip"), "ok");

    // A remote file as a poll leaves it: an empty placeholder with its sync identity.
    const std::string placeholder = root + "/Trip/clip.mov";
    ASSERT_TRUE(fnd::FileManager::writeData(placeholder, std::string_view(), false));
    setAttribute(placeholder, "resourceID", fnd::Value(std::string("F00D")));
    setAttribute(placeholder, "downloaded", fnd::Value(false));
    setAttribute(placeholder, "uploaded", fnd::Value(true));
    setAttribute(placeholder, "url", fnd::Value(http.url("/clip.mov")));
    EXPECT_EQ(device->line("list Trip", "clip.mov"), "clip.mov 0 downloaded=0 ondemand=1");

    device->send("download Trip/clip.mov");
    EXPECT_FALSE(device->next("progress").empty());
    ASSERT_TRUE(reached.wait(600));
    device->kill();
    release.open();

    EXPECT_EQ(fnd::FileManager::sizeOfItem(placeholder), std::optional<std::uint64_t>(0));
    EXPECT_EQ(attribute(placeholder, "resourceID"), fnd::Value(std::string("F00D")));
    EXPECT_EQ(attribute(placeholder, "downloaded"), fnd::Value(false));
    EXPECT_EQ(attribute(placeholder, "url"), fnd::Value(http.url("/clip.mov")));

    // Started again, the device downloads it in full and the file keeps its identity.
    device = std::make_unique<Device>(arguments);
    ASSERT_EQ(device->registered(), root);
    ASSERT_EQ(device->run("download Trip/clip.mov"), "ok");
    const auto got = fnd::FileManager::contentsAtPath(placeholder);
    ASSERT_TRUE(got);
    EXPECT_TRUE(std::string(got->begin(), got->end()) == bytes);
    EXPECT_EQ(attribute(placeholder, "resourceID"), fnd::Value(std::string("F00D")));
    EXPECT_EQ(attribute(placeholder, "downloaded"), fnd::Value(true));
    EXPECT_EQ(attribute(placeholder, "downloadProgress"), fnd::Value(1.0));
    EXPECT_EQ(device->line("list Trip", "clip.mov"), "clip.mov " + std::to_string(bytes.size()) + " downloaded=1 ondemand=0");
    EXPECT_EQ(fnd::FileManager::contentsOfDirectory(root + "/Trip"), std::vector<std::string>{"clip.mov"});
    device->quit();
}

} // namespace
