// Pushes through this machine's spool: a device's folder, a delivery that reaches the run loop
// whole, the token kept between runs, and what the channel refuses.
#include "Platform/Foundation/PushChannel.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SHA256.h"

#include "support/MainLoopWaits.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace {

class PushChannelTest : public ::testing::Test {
protected:
    PushChannelTest() {
        fnd::RunLoop::resetForTesting();
        fnd::environment::set("TAMBLOR_PUSH_SPOOL", spool.file("spool"));
    }
    ~PushChannelTest() override {
        fnd::environment::unset("TAMBLOR_PUSH_SPOOL");
        fnd::RunLoop::resetForTesting();
    }
    std::unique_ptr<fnd::PushChannel> open(std::vector<fnd::Dictionary>& received, std::string* error = nullptr) {
        return fnd::PushChannel::open(tokenPath, [&](const fnd::Dictionary& payload) { received.push_back(payload); },
                                      error);
    }

    testsupport::TempDir spool;
    testsupport::TempDir home;
    const std::string tokenPath = home.file("PushToken");
};

TEST_F(PushChannelTest, DeliveriesArriveInOrderOnTheRunLoop) {
    std::vector<fnd::Dictionary> received;
    auto channel = open(received);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->token().size(), 32u);
    const std::string token = fnd::hexLower(channel->token());
    EXPECT_EQ(channel->folder(), fnd::PushChannel::spoolPath() + "/" + token);

    ASSERT_TRUE(fnd::PushChannel::deliver(token, R"({"source": "morwenth", "type": "new_share", "code": "C1"})"));
    ASSERT_TRUE(fnd::PushChannel::deliver(token, R"({"source": "morwenth", "type": "new_registration"})"));
    testsupport::turnMainLoopUntil([&] { return received.size() == 2; });
    EXPECT_EQ(received[0].at("code").stringValue(), "C1");
    EXPECT_EQ(received[1].at("type").stringValue(), "new_registration");
    EXPECT_TRUE(std::filesystem::is_empty(channel->folder())) << "a payload is taken once";

    // Closed, the device is gone: nothing piles up for it, and it comes back under the same token.
    const std::string folder = channel->folder();
    channel.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(fnd::PushChannel::deliver(token, R"({"type": "new_share"})"));
    auto again = open(received);
    ASSERT_TRUE(again);
    EXPECT_EQ(fnd::hexLower(again->token()), token);
}

TEST_F(PushChannelTest, RefusesWhatIsNotAPushForAListeningDevice) {
    std::vector<fnd::Dictionary> received;
    auto channel = open(received);
    ASSERT_TRUE(channel);
    const std::string token = fnd::hexLower(channel->token());
    const struct {
        std::string token;
        std::string payload;
    } refused[] = {
        {token, "[1, 2]"},                          // not an object
        {token, "{\"type\": "},                     // not JSON
        {token, "{\"x\": \"" + std::string(70000, 'a') + "\"}"}, // far larger than a push
        {"../" + token.substr(3), "{}"},            // not a token
        {std::string(64, '0'), "{}"},               // no device listens
    };
    for (const auto& c : refused) EXPECT_FALSE(fnd::PushChannel::deliver(c.token, c.payload)) << c.payload.substr(0, 20);

    // A file someone else dropped that is not JSON is removed and never handed on.
    ASSERT_TRUE(fnd::FileManager::writeData(channel->folder() + "/junk", "not json", false));
    ASSERT_TRUE(fnd::PushChannel::deliver(token, R"({"type": "after"})"));
    testsupport::turnMainLoopUntil([&] { return !received.empty(); });
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("type").stringValue(), "after");
}

TEST_F(PushChannelTest, ASpoolOthersMayWriteIntoIsRefused) {
    std::filesystem::create_directories(fnd::PushChannel::spoolPath());
    ASSERT_EQ(::chmod(fnd::PushChannel::spoolPath().c_str(), 0777), 0);
    std::vector<fnd::Dictionary> received;
    std::string error;
    EXPECT_FALSE(open(received, &error));
    EXPECT_NE(error.find("only this user can write"), std::string::npos) << error;
}

} // namespace
