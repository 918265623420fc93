#pragma once
// The sync engine keeping a real folder in step with the fake sync service over TLS, on the
// manual clock. Another device of the same user posts its changes to the service with a client of
// its own. Uploads go to our object-storage fake, and wait (paused) unless a test lets them go.

#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/UIKit/Application.h"
#include "support/Command.h"
#include "support/ManualClock.h"
#include "support/MorwenthService.h"
#include "support/S3Fake.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "Classes/support/TBSyncFolderStandIn.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <set>

namespace tbsynctest {

class TBSyncFolderTest : public testing::Test {
public:
    using Service = testsupport::MorwenthService;

    TBSyncFolderTest() {
        ApplicationCategories::resetForTesting();
        ui::Application::resetForTesting();
        fnd::Reachability::resetForTesting();
        TBSyncManager::resetForTesting();
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        engine = TBSyncManager::sharedPointer();
        folder->engine = engine;
        engine->setDelegate(folder);
        // The service and the storage, each trusted with its own certificate.
        const std::string pem = tmp.file("trusted.pem");
        std::ofstream out(pem);
        for (const std::string& path : {service.certificatePath(), testsupport::storageCertificate().cert}) {
            std::ifstream in(path);
            out << in.rdbuf();
        }
        out.close();
        fnd::URLConnection::trustOnlyCertificatesForTesting(pem);
        fnd::environment::set("TAMBLOR_INFO_MorwenthStorageHost", storage.endpoint());
        service.setStorageKeys({storage.options().bucket, storage.options().accessKey, storage.options().secretKey,
                                storage.options().sessionToken});
    }
    ~TBSyncFolderTest() override {
        engine.reset();
        TBSyncManager::resetForTesting();
        fnd::Reachability::resetForTesting();
        ui::Application::resetForTesting();
        ApplicationCategories::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_MorwenthStorageHost");
    }

    // Runs the engine's queued requests and their completions until nothing more is queued.
    void settle() {
        for (int i = 0; i < 6; ++i) {
            engine->requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
    }
    void advance(double seconds) {
        for (double done = 0; done < seconds; done += 1) {
            clock.advance(1);
            settle();
        }
    }
    int requestsTo(const std::string& part) {
        int count = 0;
        for (const auto& request : service.requests()) count += request.target.find(part) != std::string::npos;
        return count;
    }
    // This device registered and the engine's first check done: the folder is the sync folder.
    // Uploads wait until a test lets them go.
    void signIn() {
        service.registerDevice(email, device);
        engine->setEmail(email);
        engine->checkRegistrationStatus();
        settle();
        ASSERT_EQ(engine->registrationStatus(), 4);
        ASSERT_EQ(engine->baseDirectory(), std::optional<std::string>(folder->root));
        ASSERT_TRUE(engine->uploader());
        engine->uploader()->setPaused(true);
    }

    // --- The user's other device --------------------------------------------------------------------
    void otherDeviceSignsIn() {
        other.setUserSessionID(service.registerDevice(email, "other-device", "Other"));
        other.setUserUDID(service.userUDID(email));
    }
    // Posts entries as the other device, after everything the service has (so never a mismatch).
    void remote(fnd::Array entries) {
        ASSERT_EQ(other.postTransactionData(entries, {}, 1'000'000).status(), 0);
    }
    static fnd::Value entry(const std::string& command, std::optional<fnd::Value> param, const std::string& id,
                            std::optional<std::string> parent = std::nullopt) {
        return TBSync::commandParameter(command, std::move(param), id, std::move(parent));
    }
    static fnd::Value add(const std::string& name, const std::string& id, const std::string& folderID,
                          const std::string& created = "2024-05-01T10:20:30.000+0000") {
        return TBSync::commandParameters(
            "add",
            fnd::Array{fnd::Value(name), fnd::Value(fnd::Dictionary{{"file_creation_date", fnd::Value(created)},
                                                                    {"type", fnd::Value(0)}})},
            id, folderID);
    }

    // --- The folder -----------------------------------------------------------------------------------
    std::string path(const std::string& relative) const { return folder->full(relative); }
    bool exists(const std::string& relative) const { return fnd::FileManager::fileExists(path(relative)); }
    void makeFile(const std::string& relative, const std::string& bytes = "local bytes") {
        fnd::FileManager::writeData(path(relative), bytes, false);
    }
    std::string contents(const std::string& relative) const {
        auto data = fnd::FileManager::contentsAtPath(path(relative));
        return data ? std::string(data->begin(), data->end()) : std::string("<none>");
    }
    std::string text(const std::string& key, const std::string& relative) {
        auto value = folder->attribute(key, relative);
        return value ? value->stringValue() : std::string("<none>");
    }
    // The user attributes `getfattr` finds on the item.
    std::set<std::string> attributeNames(const std::string& relative) {
        const auto result = testsupport::runCommand("getfattr --absolute-names -m '^user\\.' " +
                                                    testsupport::shellQuote(path(relative)) + " 2>/dev/null");
        std::set<std::string> names;
        std::size_t start = 0;
        while (start < result.output.size()) {
            auto end = result.output.find('\n', start);
            if (end == std::string::npos) end = result.output.size();
            const std::string line = result.output.substr(start, end - start);
            if (line.starts_with("user.")) names.insert(line.substr(5));
            start = end + 1;
        }
        return names;
    }
    // The committed log files waiting in the engine's system folder.
    std::size_t waitingLogs() { return engine->sync().logFiles().size(); }
    // The entries the service applied for the user, each as {"command", ...}.
    std::vector<std::string> appliedCommands() {
        std::vector<std::string> commands;
        for (const std::string& json : service.appliedEntries(email)) {
            const auto at = json.find("\"command\":\"");
            if (at == std::string::npos) continue;
            const auto start = at + 11;
            commands.push_back(json.substr(start, json.find('"', start) - start));
        }
        return commands;
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir tmp;
    testsupport::ManualClock clock{fnd::Date::fromUnix(double(std::time(nullptr)))};
    Service service;
    testsupport::S3Fake storage{[] {
        testsupport::S3Fake::Options options;
        options.configureProcess = false;
        return options;
    }()};
    std::shared_ptr<SyncFolder> folder = std::make_shared<SyncFolder>(tmp.file("mirror"));
    std::shared_ptr<TBSyncManager> engine;
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    std::string email = "ann@example.org";
    TBSync other{tmp.file("other-logs")};
};

} // namespace tbsynctest
