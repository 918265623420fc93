#pragma once
// A sync client with its log folder, the fake service it talks to over HTTPS, and this device
// named with characters that must be escaped in a path. Records the time-out of every request
// the client sends.

#include "Classes/TBSync/TBSync.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/JSONSerialization.h"
#include "support/MorwenthService.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tbsynctest {

class TBSyncServiceTest : public testing::Test {
protected:
    struct Sent {
        std::string method;
        std::string address;
        double timeout = 0;
    };

    TBSyncServiceTest() {
        auto current = fnd::Device::current();
        current.name = "Ann's iPad / 2";
        current.machine = "iPad3,4";
        fnd::Device::configure(current);
        observe(sync);
    }
    ~TBSyncServiceTest() override { fnd::Device::resetForTesting(); }

    void observe(TBSync& client) {
        client.setRequestObserver([this](const fnd::URLRequest& request) {
            std::lock_guard lock(sentMutex);
            sent.push_back({request.httpMethod(), request.url() ? request.url()->absoluteString() : "",
                            request.timeoutInterval()});
        });
    }
    // This device registered for the user and `client` holding its session; the logs emptied.
    std::string signIn(const std::string& email = "ann@example.org") { return signIn(sync, email); }
    std::string signIn(TBSync& client, const std::string& email) {
        const std::string session = service.registerDevice(email, device, "Ann's iPad");
        EXPECT_EQ(client.registrationStatus(email).status(), 4);
        service.clearRequests();
        std::lock_guard lock(sentMutex);
        sent.clear();
        return session;
    }
    Sent lastSent() {
        std::lock_guard lock(sentMutex);
        return sent.empty() ? Sent{} : sent.back();
    }
    testsupport::MorwenthService::Request lastRequest() {
        auto requests = service.requests();
        return requests.empty() ? testsupport::MorwenthService::Request{} : requests.back();
    }
    static fnd::Value parsed(const std::string& body) {
        auto value = fnd::JSONSerialization::JSONObjectWithData(body);
        return value ? std::move(*value) : fnd::Value();
    }

    testsupport::MorwenthService service;
    testsupport::TempDir dir;
    const std::string logDir = dir.file("TBSync");
    TBSync sync{logDir};
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    std::mutex sentMutex;
    std::vector<Sent> sent;
};

} // namespace tbsynctest
