#pragma once
// An engine on 127.0.0.1 (system-chosen ports) with one login "alice" rooted in a fresh
// directory beside a directory "outside" that no client may reach, and the events it reported.

#include "External/libraries/FTPServer/FTPEngine.h"
#include "support/FTPTestClient.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

class FTPEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(outside);
        writeFile(outside + "/secret.txt", "outside secret");
        engine.setPasswordDelay(0);
        // Each account's own count of wrong passwords (its growing delay and lock) is left out
        // here: tests of it set it up themselves.
        FTPLoginThrottle::Policy policy;
        policy.accountFirstDelay = 0;
        policy.accountFailuresBeforeLock = 1000;
        engine.setLoginThrottlePolicy(policy);
        engine.setEventCallback([this](const FTPEvent& event) {
            std::lock_guard lock(eventsMutex);
            events.push_back(event);
        });
        ASSERT_TRUE(engine.listen("127.0.0.1", 0));
        ASSERT_TRUE(engine.startAccepting());
        alice = engine.addUser("alice", "secret", root);
        ASSERT_TRUE(alice);
        alice->setRights(FTPRights::all());
    }
    void TearDown() override {
        engine.stop();
        engine.disconnectAll();
    }

    int port() const { return engine.port(); }
    // Connects and logs in as alice.
    void logIn(testsupport::FTPTestClient& client, const std::string& source = "") {
        ASSERT_EQ(client.connect("127.0.0.1", port(), source).code, 220);
        ASSERT_EQ(client.command("USER alice").code, 331);
        ASSERT_EQ(client.command("PASS secret").code, 230);
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string randomBytes(std::size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (auto& c : bytes)
            c = char(random() & 0xff);
        return bytes;
    }
    // Waits until every session's thread has ended, however long that takes; whether they all did.
    bool waitUntilNoClients() {
        while (engine.clientCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return engine.clientCount() == 0;
    }
    std::vector<FTPEvent> takeEvents() {
        std::lock_guard lock(eventsMutex);
        return std::exchange(events, {});
    }

    testsupport::TempDir dir;
    const std::string root = dir.file("root");
    const std::string outside = dir.file("outside");
    FTPEngine engine;
    std::shared_ptr<FTPUserAccount> alice;
    std::mutex eventsMutex;
    std::vector<FTPEvent> events;
};
