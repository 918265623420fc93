// Devices of the shared area as processes of their own (sync_device), against the fake sync service
// of this test and object storage: two devices sharing a folder, what a device killed with SIGKILL
// leaves behind, and what it does when started again.

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Value.h"
#include "support/Command.h"
#include "support/ChildEnvironment.h"
#include "support/HTTPTestServer.h"
#include "support/MorwenthService.h"
#include "support/S3Fake.h"
#include "support/S3rverProcess.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <fstream>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
        testsupport::ChildEnvironment environment; // the service's and the storage's addresses
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environment.data()), 0);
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


std::string devicePatterned(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string contents(const std::string& path) {
    auto got = fnd::FileManager::contentsAtPath(path);
    return got ? std::string(got->begin(), got->end()) : std::string();
}

// Files under `home` that only a transfer cut short leaves: partial downloads in the caches folder
// and hidden copies or downloads in the mirror.
std::vector<std::string> leftovers(const std::string& home) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto walk = std::filesystem::recursive_directory_iterator(home, error);
         !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        const std::string name = walk->path().filename().string();
        if (name.starts_with("tempFileDownload") || name.ends_with(".download") || name.ends_with(".download.part") ||
            name.ends_with(".adding"))
            found.push_back(walk->path().string());
    }
    return found;
}

std::string flagOf(const std::optional<fnd::Value>& value) { return value ? std::to_string(value->integerValue()) : "-"; }

// One PEM file naming every authority a device trusts.
std::string trustBoth(testsupport::TempDir& tmp, const std::string& first, const std::string& second) {
    const std::string pem = tmp.file("trusted.pem");
    std::ofstream out(pem);
    for (const std::string& path : {first, second}) out << std::ifstream(path).rdbuf();
    return pem;
}

// Asks until `done` holds (each round sends `command` first); false after two minutes.
bool until(Device& device, const std::string& command, const std::function<bool()>& done) {
    const auto bound = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < bound) {
        if (!command.empty()) device.run(command);
        if (done()) return true;
        std::this_thread::yield();
    }
    return false;
}

int occurrences(const std::vector<std::string>& entries, const std::string& part) {
    int count = 0;
    for (const auto& entry : entries) count += entry.find(part) != std::string::npos;
    return count;
}

// The owner's device shares its root folder with the member, whose device gets the push, accepts
// it and polls until the folder is in its mirror.
bool share(Device& owner, const std::string& folder, const testsupport::MorwenthService& service, Device& member,
           const std::string& memberEmail, const std::string& memberDeviceID, const std::string& memberRoot) {
    if (owner.run("invite " + folder + " " + memberEmail) != "ok" || owner.run("send") != "ok") return false;
    std::string payload;
    for (const auto& push : service.pushes())
        if (push.deviceID == memberDeviceID) payload = push.payload;
    if (payload.empty()) return false;
    EXPECT_EQ(member.line("push " + payload, "prompt"), "prompt Folder Shared");
    if (member.run("press 1") != "ok") return false;
    return until(member, "poll", [&] { return fnd::FileManager::isDirectory(memberRoot + "/" + folder); });
}

// Sets TAMBLOR_INFO_MorwenthStorageHost for the devices this test starts, and takes it away again.
struct StorageHost {
    explicit StorageHost(const std::string& endpoint) { fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", endpoint); }
    ~StorageHost() { fnd::environment::unset("TAMBLOR_INFO_MorwenthStorageHost"); }
};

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
    // Served as the storage serves it: over https, on a host below the storage host.
    testsupport::HTTPTestServer http(testsupport::storageCertificate());
    auto& reached = http.gate();
    auto& release = http.gate();
    std::atomic<int> requests{0};
    http.server().Get(R"(.*/clip\.mov)", [&](const httplib::Request&, httplib::Response& res) {
        const bool first = requests++ == 0;
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [&, first](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (first && offset >= (1u << 20)) {
                                         reached.open();
                                         release.wait();
                                         return false;
                                     }
                                     const std::size_t size = std::min<std::size_t>(1u << 20, bytes.size() - offset);
                                     sink.write(bytes.data() + offset, size);
                                     return true;
                                 });
    });
    http.start();
    StorageHost host("s3.localhost:" + std::to_string(http.port()));
    const std::string stored = "bucket.s3.localhost:" + std::to_string(http.port()) + "/clip.mov";

    const std::vector<std::string> arguments = {"--home", tmp.file("bea"), "--email", email, "--device-id", deviceID,
                                                "--trust", trustBoth(tmp, service.certificatePath(),
                                                                     testsupport::storageCertificate().cert)};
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
    setAttribute(placeholder, "url", fnd::Value(stored));
    EXPECT_EQ(device->line("list Trip", "clip.mov"), "clip.mov 0 downloaded=0 ondemand=1");

    device->send("download Trip/clip.mov");
    EXPECT_FALSE(device->next("progress").empty());
    reached.wait();
    device->kill();
    release.open();
    // The partial bytes wait beside the placeholder under a hidden name, not in the caches folder.
    const auto cut = leftovers(tmp.file("bea"));
    EXPECT_FALSE(cut.empty()) << "the kill came mid-download";
    for (const std::string& path : cut)
        EXPECT_EQ(fnd::text::stringByDeletingLastPathComponent(path), root + "/Trip") << path;

    EXPECT_EQ(fnd::FileManager::sizeOfItem(placeholder), std::optional<std::uint64_t>(0));
    EXPECT_EQ(attribute(placeholder, "resourceID"), fnd::Value(std::string("F00D")));
    EXPECT_EQ(attribute(placeholder, "downloaded"), fnd::Value(false));
    EXPECT_EQ(attribute(placeholder, "url"), fnd::Value(stored));

    // Started again, the device removes what the cut download left, then downloads the file in
    // full and the file keeps its identity.
    device = std::make_unique<Device>(arguments);
    ASSERT_EQ(device->registered(), root);
    EXPECT_EQ(leftovers(tmp.file("bea")), std::vector<std::string>{});
    EXPECT_EQ(fnd::FileManager::contentsOfDirectory(root + "/Trip"), std::vector<std::string>{"clip.mov"});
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

// The fake service and s3rver as the storage, with one PEM file trusting both: what devices that
// share a folder need.
struct SharedStorage {
    SharedStorage() : host(s3rver.endpoint()), pem(trustBoth(tmp, service.certificatePath(), s3rver.certificatePath())) {
        service.setStorageKeys({s3rver.bucket(), "S3RVER", "S3RVER", "session-token"});
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir tmp;
    testsupport::MorwenthService service;
    testsupport::S3rverProcess s3rver;
    StorageHost host;
    std::string pem;
};

// Ann's and Bob's devices, each with its own data, share "Trip" through one service and one storage.
TEST(SyncDeviceTest, TwoDevicesSeeWhatTheOtherAddsRenamesAndDeletes) {
    if (!testsupport::S3rverProcess::available()) GTEST_SKIP() << "s3rver is not installed in the build";
    SharedStorage setup;
    auto& tmp = setup.tmp;
    auto& service = setup.service;
    const std::string& pem = setup.pem;
    const std::string ann = "ann@example.org", bob = "bob@example.org";
    const std::string annDevice = "A0A0A0A0-0000-4000-8000-000000000001";
    const std::string bobDevice = "B0B0B0B0-0000-4000-8000-000000000002";
    service.registerDevice(ann, annDevice);
    service.registerDevice(bob, bobDevice);
    Device a({"--home", tmp.file("ann"), "--email", ann, "--device-id", annDevice, "--trust", pem});
    // Bob's device trusts the fakes as a person's application does: through TAMBLOR_CA_FILE, besides
    // the system's authorities.
    fnd::environment::set("TAMBLOR_CA_FILE", pem);
    Device b({"--home", tmp.file("bob"), "--email", bob, "--device-id", bobDevice});
    fnd::environment::unset("TAMBLOR_CA_FILE");
    const std::string rootA = a.registered(), rootB = b.registered();
    ASSERT_FALSE(rootA.empty()) << a.lastStatus;
    ASSERT_FALSE(rootB.empty()) << b.lastStatus;
    ASSERT_NE(rootA, rootB);

    // Ann shares "Trip"; Bob's device gets the push, and Bob accepts it.
    ASSERT_EQ(a.run("create Trip"), "ok");
    ASSERT_TRUE(share(a, "Trip", service, b, bob, bobDevice, rootB));

    // Ann adds a photo and a video; once they are stored, Bob's poll brings placeholders.
    const std::string photo = devicePatterned(300 * 1024, 1), video = devicePatterned(6u << 20, 2);
    ASSERT_TRUE(fnd::FileManager::writeData(tmp.file("photo.jpg"), photo, false));
    ASSERT_TRUE(fnd::FileManager::writeData(tmp.file("clip.mov"), video, false));
    ASSERT_EQ(a.run("add Trip/photo.jpg " + tmp.file("photo.jpg")), "ok");
    ASSERT_EQ(a.run("add Trip/clip.mov " + tmp.file("clip.mov")), "ok");
    ASSERT_TRUE(until(a, "", [&] {
        return attribute(rootA + "/Trip/photo.jpg", "uploaded") == fnd::Value(true) &&
               attribute(rootA + "/Trip/clip.mov", "uploaded") == fnd::Value(true);
    }));
    ASSERT_TRUE(until(a, "send", [&] { return occurrences(service.appliedEntries(ann), "fileuploaded") == 2; }));
    ASSERT_TRUE(until(b, "poll", [&] {
        return b.line("list Trip", "clip.mov") == "clip.mov 0 downloaded=0 ondemand=1" &&
               b.line("list Trip", "photo.jpg") == "photo.jpg 0 downloaded=0 ondemand=1" &&
               attribute(rootB + "/Trip/clip.mov", "url").has_value();
    }));
    const auto shown = testsupport::runCommand("getfattr -d -m - " + testsupport::shellQuote(rootB + "/Trip/clip.mov"));
    ASSERT_EQ(shown.status, 0) << "getfattr is part of the test packages";
    for (const char* key : {"user.resourceID", "user.downloaded", "user.url", "user.owner_udid"})
        EXPECT_NE(shown.output.find(key), std::string::npos) << key << " in " << shown.output;

    // Bob opens them: the bytes arrive with progress and equal Ann's.
    const auto printed = b.lines("download Trip/clip.mov");
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "ok");
    EXPECT_GE(occurrences(printed, "progress "), 1);
    EXPECT_TRUE(contents(rootB + "/Trip/clip.mov") == video);
    ASSERT_EQ(b.run("download Trip/photo.jpg"), "ok");
    EXPECT_TRUE(contents(rootB + "/Trip/photo.jpg") == photo);
    EXPECT_EQ(b.line("list Trip", "clip.mov"), "clip.mov " + std::to_string(video.size()) + " downloaded=1 ondemand=0");

    // Ann makes Bob an admin; Bob renames the photo and Ann sees it.
    ASSERT_EQ(a.run("permission Trip " + bob + " 15"), "ok");
    ASSERT_EQ(a.run("send"), "ok");
    ASSERT_TRUE(until(b, "poll", [&] {
        const auto permission = attribute(rootB + "/Trip", "permission");
        return permission && permission->integerValue() == 15;
    }));
    ASSERT_EQ(b.run("rename Trip/photo.jpg Trip/beach.jpg"), "ok");
    ASSERT_EQ(b.run("send"), "ok");
    ASSERT_TRUE(until(a, "poll", [&] {
        return fnd::FileManager::fileExists(rootA + "/Trip/beach.jpg") && !fnd::FileManager::fileExists(rootA + "/Trip/photo.jpg");
    }));
    EXPECT_TRUE(contents(rootA + "/Trip/beach.jpg") == photo) << "Ann's own copy, renamed";

    // Ann deletes the video and Bob loses it.
    ASSERT_EQ(a.run("delete Trip/clip.mov"), "ok");
    ASSERT_EQ(a.run("send"), "ok");
    ASSERT_TRUE(until(b, "poll", [&] { return !fnd::FileManager::fileExists(rootB + "/Trip/clip.mov"); }));
    EXPECT_TRUE(fnd::FileManager::fileExists(rootB + "/Trip/beach.jpg"));
    a.quit();
    b.quit();
}

// Ann and Bob change "Trip" at once, each before hearing of the other's change: both add one name,
// both rename one file, two files renamed onto one name. Whoever the service takes first, both
// devices end with the same names for the same files, and so does Cid's, which joins afterwards.
TEST(SyncDeviceTest, ChangesMadeAtOnceOnTwoDevicesEndTheSameOnEveryDevice) {
    if (!testsupport::S3rverProcess::available()) GTEST_SKIP() << "s3rver is not installed in the build";
    SharedStorage setup;
    auto& tmp = setup.tmp;
    auto& service = setup.service;
    const std::string& pem = setup.pem;
    const std::string ann = "ann@example.org", bob = "bob@example.org", cid = "cid@example.org";
    const std::string annDevice = "A0A0A0A0-0000-4000-8000-000000000011";
    const std::string bobDevice = "B0B0B0B0-0000-4000-8000-000000000012";
    const std::string cidDevice = "C0C0C0C0-0000-4000-8000-000000000013";
    for (const auto& [email, id] : {std::pair{ann, annDevice}, {bob, bobDevice}, {cid, cidDevice}})
        service.registerDevice(email, id);
    Device a({"--home", tmp.file("ann"), "--email", ann, "--device-id", annDevice, "--trust", pem});
    Device b({"--home", tmp.file("bob"), "--email", bob, "--device-id", bobDevice, "--trust", pem});
    const std::string rootA = a.registered(), rootB = b.registered();
    ASSERT_FALSE(rootA.empty()) << a.lastStatus;
    ASSERT_FALSE(rootB.empty()) << b.lastStatus;
    ASSERT_EQ(a.run("create Trip"), "ok");
    ASSERT_TRUE(share(a, "Trip", service, b, bob, bobDevice, rootB));
    ASSERT_EQ(a.run("permission Trip " + bob + " 15"), "ok");
    ASSERT_EQ(a.run("send"), "ok");
    ASSERT_TRUE(until(b, "poll", [&] {
        const auto permission = attribute(rootB + "/Trip", "permission");
        return permission && permission->integerValue() == 15;
    }));

    // A device's view of the folder: each name with the identity of the file it stands for.
    using Listing = std::map<std::string, std::string>;
    const auto listing = [](const std::string& root) {
        Listing names;
        for (const std::string& name : fnd::FileManager::contentsOfDirectory(root + "/Trip").value_or(std::vector<std::string>{}))
            if (!name.starts_with(".")) names[name] = attribute(root + "/Trip/" + name, "resourceID").value_or(fnd::Value()).stringValue();
        return names;
    };
    const auto nameSet = [](const Listing& names) {
        std::vector<std::string> set;
        for (const auto& [name, id] : names) set.push_back(name);
        return set;
    };
    // Both devices send what they did and poll until they agree on names that `wanted` takes.
    const auto settle = [&](const std::function<bool(const std::vector<std::string>&)>& wanted) {
        EXPECT_EQ(a.run("send"), "ok");
        EXPECT_EQ(b.run("send"), "ok");
        return until(a, "poll", [&] {
            b.run("poll");
            const Listing here = listing(rootA), there = listing(rootB);
            return here == there && wanted(nameSet(here));
        });
    };
    const auto settleOn = [&](const std::vector<std::string>& names) {
        return settle([&](const std::vector<std::string>& listed) { return listed == names; });
    };
    const auto add = [&](Device& device, const std::string& name, unsigned seed) {
        const std::string source = tmp.file("source-" + std::to_string(seed));
        EXPECT_TRUE(fnd::FileManager::writeData(source, devicePatterned(4096, seed), false));
        EXPECT_EQ(device.run("add Trip/" + name + " " + source), "ok");
    };

    add(a, "photo.jpg", 1);
    add(b, "photo.jpg", 2);
    ASSERT_TRUE(settleOn({"photo 1.jpg", "photo.jpg"})) << "both adds kept, under one name each";
    EXPECT_NE(listing(rootA)["photo.jpg"], listing(rootA)["photo 1.jpg"]);

    const std::string renamed = listing(rootA)["photo.jpg"];
    ASSERT_EQ(a.run("rename Trip/photo.jpg Trip/ann.jpg"), "ok");
    ASSERT_EQ(b.run("rename Trip/photo.jpg Trip/bob.jpg"), "ok");
    ASSERT_TRUE(settle([](const std::vector<std::string>& listed) {
        return listed.size() == 2 && listed.back() == "photo 1.jpg";
    })) << "one name for the renamed file";
    const Listing afterRename = listing(rootA);
    ASSERT_TRUE(afterRename.contains("ann.jpg") || afterRename.contains("bob.jpg"));
    EXPECT_EQ(afterRename.contains("ann.jpg") ? afterRename.at("ann.jpg") : afterRename.at("bob.jpg"), renamed);

    add(a, "a.jpg", 3);
    add(a, "b.jpg", 4);
    std::vector<std::string> names = nameSet(afterRename);
    names.insert(names.end(), {"a.jpg", "b.jpg"});
    std::sort(names.begin(), names.end());
    ASSERT_TRUE(settleOn(names));
    ASSERT_EQ(a.run("rename Trip/a.jpg Trip/c.jpg"), "ok");
    ASSERT_EQ(b.run("rename Trip/b.jpg Trip/c.jpg"), "ok");
    names = nameSet(afterRename);
    names.insert(names.end(), {"c 1.jpg", "c.jpg"});
    std::sort(names.begin(), names.end());
    ASSERT_TRUE(settleOn(names)) << "two files renamed onto one name keep both";

    // Cid joins afterwards and lists what both devices list.
    Device c({"--home", tmp.file("cid"), "--email", cid, "--device-id", cidDevice, "--trust", pem});
    const std::string rootC = c.registered();
    ASSERT_FALSE(rootC.empty()) << c.lastStatus;
    ASSERT_TRUE(share(a, "Trip", service, c, cid, cidDevice, rootC));
    EXPECT_TRUE(until(c, "poll", [&] { return listing(rootC) == listing(rootA); }))
        << "the third device lists the same files under the same names";
    EXPECT_EQ(listing(rootB), listing(rootA));
    a.quit();
    b.quit();
    c.quit();
}

// Ann's device against the fake service and the signature-checking storage fake, registered at
// once: what the kill tests of uploads share.
struct AnnAgainstTheStrictStorage {
    explicit AnnAgainstTheStrictStorage(const std::string& deviceID)
        : storage(storageOptions()), host(storage.endpoint()),
          arguments{"--home", tmp.file("ann"), "--email", ann, "--device-id", deviceID, "--trust",
                    trustBoth(tmp, service.certificatePath(), storage.certificatePath())} {
        const auto options = storageOptions();
        service.setStorageKeys({options.bucket, options.accessKey, options.secretKey, options.sessionToken});
        service.registerDevice(ann, deviceID);
    }
    static testsupport::S3Fake::Options storageOptions() {
        testsupport::S3Fake::Options options;
        options.configureProcess = false;
        return options;
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir tmp;
    testsupport::MorwenthService service;
    testsupport::S3Fake storage;
    StorageHost host;
    const std::string ann = "ann@example.org";
    std::vector<std::string> arguments;
};

// Killed while the storage holds part 3 of its added file, the device resumes the upload when started
// again, and the service hears of it once.
TEST(SyncDeviceTest, KilledDuringAnAddsThirdPartItResumesAndReportsTheUploadOnce) {
    AnnAgainstTheStrictStorage setup("A0A0A0A0-0000-4000-8000-000000000003");
    auto& tmp = setup.tmp;
    auto& service = setup.service;
    auto& storage = setup.storage;
    const std::string& ann = setup.ann;
    const std::vector<std::string>& arguments = setup.arguments;

    testsupport::Gate* arrived = nullptr;
    auto& release = storage.holdPart(3, &arrived);
    struct OpenAtEnd {
        testsupport::Gate& gate;
        ~OpenAtEnd() { gate.open(); }
    } opened{release};
    auto device = std::make_unique<Device>(arguments);
    const std::string root = device->registered();
    ASSERT_FALSE(root.empty()) << device->lastStatus;
    ASSERT_EQ(device->run("create Trip"), "ok");
    const std::string bytes = devicePatterned(12u << 20, 3); // three parts
    ASSERT_TRUE(fnd::FileManager::writeData(tmp.file("clip.mov"), bytes, false));
    ASSERT_EQ(device->run("add Trip/clip.mov " + tmp.file("clip.mov")), "ok");
    arrived->wait();
    // The kill lands once the queue file holds the upload, as a process killed at any later moment leaves it.
    const std::string queueFile = fnd::text::stringByDeletingLastPathComponent(root) + "/upload.queue";
    ASSERT_TRUE(until(*device, "", [&] {
        const auto stored = fnd::Coder::unarchiveFile(queueFile, {"TBSyncAWSUploadAsync"});
        return stored && stored->array() && !stored->array()->empty();
    }));
    device->kill();
    release.open();
    EXPECT_EQ(storage.counts().complete, 0);
    EXPECT_EQ(occurrences(service.appliedEntries(ann), "fileuploaded"), 0);

    device = std::make_unique<Device>(arguments);
    ASSERT_EQ(device->registered(), root);
    ASSERT_TRUE(until(*device, "", [&] { return attribute(root + "/Trip/clip.mov", "uploaded") == fnd::Value(true); }));
    ASSERT_TRUE(until(*device, "send", [&] { return occurrences(service.appliedEntries(ann), "fileuploaded") == 1; }));
    EXPECT_EQ(device->run("send"), "ok");
    EXPECT_EQ(occurrences(service.appliedEntries(ann), "fileuploaded"), 1);
    EXPECT_EQ(occurrences(service.appliedEntries(ann), "\"add\""), 1);
    EXPECT_EQ(storage.counts().complete, 1);
    device->quit();
}

// Killed again and again while twenty files are imported, at moments a seeded draw spreads over
// the adds and the uploads, and started again each time: at the end every file is in the mirror
// once, whole, uploaded once with its own bytes, and the service heard of its add and its upload
// once each.
TEST(SyncDeviceTest, KilledAtSeededMomentsThroughAnImportEveryFileIsUploadedOnce) {
    AnnAgainstTheStrictStorage setup("A0A0A0A0-0000-4000-8000-000000000004");
    auto& tmp = setup.tmp;
    auto& service = setup.service;
    auto& storage = setup.storage;
    const std::string& ann = setup.ann;
    const std::vector<std::string>& arguments = setup.arguments;

    std::vector<std::string> names;
    std::map<std::string, std::string> bytes;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "photo" + std::to_string(i) + (i % 5 == 4 ? ".mov" : ".jpg");
        names.push_back(name);
        // Photos stay below the size from which a smaller copy would be sent.
        bytes[name] = devicePatterned(48 * 1024 + std::size_t(i) * 20 * 1024, 100u + unsigned(i));
        ASSERT_TRUE(fnd::FileManager::writeData(tmp.file(name), bytes[name], false));
    }
    auto device = std::make_unique<Device>(arguments);
    const std::string root = device->registered();
    ASSERT_FALSE(root.empty()) << device->lastStatus;
    ASSERT_EQ(device->run("create Trip"), "ok");
    const auto inMirror = [&](const std::string& name) { return fnd::FileManager::fileExists(root + "/Trip/" + name); };

    std::mt19937 draw(20240501);
    for (int round = 0; round < 20; ++round) {
        // The files not in the mirror yet go in one burst; the kill comes after a drawn number of
        // the device's lines (answers to the adds, reports of uploads starting and ending).
        int sent = 0;
        for (const std::string& name : names)
            if (!inMirror(name)) {
                device->send("add Trip/" + name + " " + tmp.file(name));
                ++sent;
            }
        // Each add answers with a line, so the drawn line always comes; with nothing left to add
        // the kill lands amid the uploads resumed at start.
        const int lines = sent == 0 ? 0 : std::uniform_int_distribution<int>(1, sent)(draw);
        for (int i = 0; i < lines && !device->next("", 60s).empty(); ++i) {
        }
        device->kill();
        device = std::make_unique<Device>(arguments);
        ASSERT_EQ(device->registered(), root) << "round " << round;
    }
    for (const std::string& name : names)
        if (!inMirror(name)) {
            ASSERT_EQ(device->run("add Trip/" + name + " " + tmp.file(name)), "ok");
        }
    const auto waiting = [&] {
        std::string text;
        for (const std::string& name : names) {
            const std::string file = root + "/Trip/" + name;
            if (attribute(file, "uploaded") == fnd::Value(true)) continue;
            text += name + (fnd::FileManager::fileExists(file) ? "" : " (missing)") + " local=" +
                    flagOf(attribute(file, "local")) + " queued=" + flagOf(attribute(file, "upload_queued")) +
                    " pending=" + flagOf(attribute(file, "add_pending")) + "; ";
        }
        return text;
    };
    // What the device and the service hold of the files still waiting, for a failure to show.
    const auto held = [&] {
        std::string text;
        for (const std::string& name : names) {
            const std::string file = root + "/Trip/" + name;
            if (attribute(file, "uploaded") == fnd::Value(true)) continue;
            text += name + " size=" + std::to_string(fnd::FileManager::sizeOfItem(file).value_or(0)) + " attributes:";
            for (const std::string& key : fnd::ExtendedAttributes::listNames(file).value_or(std::vector<std::string>{}))
                text += " " + key;
            text += "\n";
            for (const auto& entry : service.appliedEntries(ann))
                if (entry.find(name) != std::string::npos) text += "  applied " + entry + "\n";
        }
        return text;
    };
    ASSERT_TRUE(until(*device, "", [&] { return waiting().empty(); })) << waiting() << "\n" << held();
    ASSERT_TRUE(until(*device, "send", [&] { return occurrences(service.appliedEntries(ann), "fileuploaded") >= 20; }));

    auto listed = fnd::FileManager::contentsOfDirectory(root + "/Trip").value_or(std::vector<std::string>{});
    std::sort(listed.begin(), listed.end());
    auto expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "every file once, and nothing half made";
    const auto applied = service.appliedEntries(ann);
    EXPECT_EQ(occurrences(applied, "fileuploaded"), 20);
    const std::string tripID = attribute(root + "/Trip", "resourceID").value_or(fnd::Value()).stringValue();
    for (const std::string& name : names) {
        const std::string file = root + "/Trip/" + name;
        EXPECT_TRUE(contents(file) == bytes[name]) << name;
        const std::string id = attribute(file, "resourceID").value_or(fnd::Value()).stringValue();
        std::string mentions;
        for (const auto& entry : applied)
            if (entry.find(id) != std::string::npos) mentions += entry + "\n";
        // Its add and its upload told once each, though posts the service took may be cut off
        // from their answers by a kill.
        int adds = 0, uploads = 0;
        for (const auto& entry : applied) {
            if (entry.find("\"resourceID\":\"" + id + "\"") == std::string::npos) continue;
            adds += entry.find("\"command\":\"add\"") != std::string::npos;
            uploads += entry.find("\"command\":\"fileuploaded\"") != std::string::npos;
        }
        EXPECT_EQ(adds, 1) << name << "\n" << mentions;
        EXPECT_EQ(uploads, 1) << name << "\n" << mentions;
        const auto stored = storage.object(service.userUDID(ann) + "/" + tripID + "/" + id + "." +
                                           fnd::text::pathExtension(name));
        EXPECT_TRUE(stored && *stored == bytes[name]) << name;
    }
    EXPECT_EQ(leftovers(tmp.file("ann")), std::vector<std::string>{});
    device->quit();
}

} // namespace
