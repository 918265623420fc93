// A device of the shared area without a screen: one vault account's sync store and the process's
// sync engine, driven line by line on standard input, so that tests can run two devices against one
// sync service and one object storage, and kill one at any moment.
//
//   sync_device --home DIR --email ADDRESS [--account ID] [--device-id ID] [--trust PEM]
//
// Commands (each answered by lines on standard output, the last one "ok" or "failed ..."):
//   status                 registration status and mirror root
//   create NAME            a root folder
//   add PATH SOURCE        copies the outside file SOURCE to PATH
//   list FOLDER            "<name> <size> downloaded=<0|1> ondemand=<0|1>" for each entry
//   download PATH          fetches a placeholder's content, printing "progress F" as it moves
//   rename FROM TO, delete PATH
//   poll                   asks the engine for the service's changes now
//   send                   sends the transaction logs now, answering once the service replied
//   invite FOLDER EMAIL    shares a root folder; permission FOLDER EMAIL N changes its rights
//   push JSON              a remote notification as the application hands it over; a prompt it
//                          shows prints "prompt <title>", and press N presses its button N
//   quit
// The service's address comes from TAMBLOR_INFO_MorwenthBaseURL, the storage's from
// TAMBLOR_INFO_MorwenthStorageHost.

#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/JSONSerialization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::mutex outputMutex;

void say(const std::string& line) {
    std::lock_guard lock(outputMutex);
    std::cout << line << '\n';
    std::cout.flush();
}

struct Printer : TBSyncFileStoreDelegate {
    void tbsyncFileStoreWasChanged(TBSyncFileStore&, const std::vector<std::string>& changes) override {
        for (const auto& path : changes) say("changed " + path);
    }
    void tbsyncFileStoreWasReloaded(TBSyncFileStore&) override { say("reloaded"); }
    void tbsyncFileStoreThumbnailUpdated(const std::string& path) override { say("thumbnail " + path); }
    void tbsyncFileStorePreviewUpdated(const std::string& path) override { say("preview " + path); }
};

std::string flag(bool value) { return value ? "1" : "0"; }

void handle(const std::shared_ptr<TBSyncFileStore>& store, const std::vector<std::string>& words) {
    const std::string& command = words[0];
    const auto arg = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    auto engine = store->syncManager();
    if (command == "status") {
        say("status " + std::to_string(engine->registrationStatus()) + " " + store->fsPath().value_or("-"));
    } else if (command == "create") {
        store->createSubFolder(arg(1));
    } else if (command == "add") {
        if (!store->copyFullPath(arg(2), arg(1))) {
            say("failed " + store->lastAddFileErrorMessage().value_or("copy"));
            return;
        }
    } else if (command == "list") {
        for (const auto& name : store->allFilesInSubFolder(arg(1)).value_or(std::vector<std::string>{})) {
            const std::string path = arg(1).empty() ? name : arg(1) + "/" + name;
            say(name + " " + std::to_string(store->fileSize(path)) + " downloaded=" + flag(store->isFileDownloaded(path)) +
                " ondemand=" + flag(store->fileCanBeDownloadedOnDemand(path)));
        }
    } else if (command == "rename") {
        if (!store->moveFile(arg(1), arg(2))) {
            say("failed rename");
            return;
        }
    } else if (command == "delete") {
        if (!store->deleteFile(arg(1))) {
            say("failed delete");
            return;
        }
    } else if (command == "poll") {
        engine->checkForChanges(true);
    } else if (command == "invite") {
        engine->inviteUser(arg(2), arg(1));
    } else if (command == "permission") {
        // The member as the share screen holds it; whether the lists show the member as invited or
        // as joined depends on when they were last fetched.
        const auto folderID = engine->resourceIDForFolder(arg(1));
        if (!folderID) {
            say("failed no such folder");
            return;
        }
        TBSyncShare member;
        member.setEmail(arg(2));
        member.setResourceID(*folderID);
        member.setSharePermission(std::atoi(arg(3).c_str()));
        engine->updateSharePermissions(member);
    } else if (command == "push") {
        // The payload is the rest of the line (JSON holds blanks).
        std::string json;
        for (std::size_t i = 1; i < words.size(); ++i) json += (i > 1 ? " " : "") + words[i];
        const auto payload = fnd::JSONSerialization::JSONObjectWithData(json);
        if (!payload || !payload->dictionary()) {
            say("failed not a JSON object");
            return;
        }
        const auto before = MessageAlert::lastAlert();
        engine->handlePushNotification(*payload->dictionary());
        if (auto shown = MessageAlert::lastAlert(); shown && shown != before) say("prompt " + shown->title());
    } else if (command == "press") {
        auto shown = MessageAlert::lastAlert();
        auto button = shown ? shown->buttonAtIndex(std::atoi(arg(1).c_str())) : nullptr;
        if (!button) {
            say("failed no such button");
            return;
        }
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    } else if (command == "quit") {
        fnd::RunLoop::main().stop();
    } else {
        say("failed unknown command");
        return;
    }
    say("ok");
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    if (!options.count("--home") || !options.count("--email")) {
        std::cerr << "usage: sync_device --home DIR --email ADDRESS [--account ID] [--device-id ID] [--trust PEM]\n";
        return 2;
    }
    fnd::Sandbox::configure(options["--home"]);
    if (options.count("--trust")) fnd::URLConnection::trustOnlyCertificatesForTesting(options["--trust"]);
    if (options.count("--device-id")) DeviceUDID::writeUDIDToKeychain(options["--device-id"]);
    // Loopback is all this device talks to.
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);

    const std::string account = options.count("--account") ? options["--account"] : "0123456789abcdef0123456789abcdef";
    auto store = std::make_shared<TBSyncFileStore>(account);
    auto printer = std::make_shared<Printer>();
    store->setDelegate(printer);
    fnd::NotificationCenter::defaultCenter().addObserver(printer.get(), kFileStoreFileDownloadProgressUpdated, nullptr,
                                                         [store](const fnd::Notification& n) {
                                                             const auto& path = *static_cast<const std::string*>(n.object);
                                                             char text[32];
                                                             std::snprintf(text, sizeof text, "%.3f", store->downloadProgress(path));
                                                             say("progress " + std::string(text));
                                                         });
    store->connect();
    store->syncManager()->setEmail(options["--email"]);
    store->syncManager()->checkRegistrationStatus();

    std::thread console([store] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream split(line);
            std::vector<std::string> words;
            for (std::string word; split >> word;) words.push_back(word);
            if (words.empty()) continue;
            if (words[0] == "send") {
                // Sends until no log waits (a send already on its way makes another one return at
                // once), each time waiting on this thread for the reply the main loop carries.
                std::string answer = "failed logs still wait";
                for (int round = 0; round < 600; ++round) {
                    std::promise<int> replied; // 0: not registered, 1: sent, 2: nothing waits
                    fnd::RunLoop::main().performAndWait([&] {
                        auto engine = store->syncManager();
                        if (!engine->isRegistered() || engine->paused()) {
                            replied.set_value(0);
                            return;
                        }
                        if (engine->sync().logFiles().empty()) {
                            replied.set_value(2);
                            return;
                        }
                        engine->transactionLogSync([&replied](const fnd::Array&) { replied.set_value(1); });
                    });
                    const int outcome = replied.get_future().get();
                    if (outcome == 0) answer = "failed not registered or paused";
                    if (outcome != 1) {
                        if (outcome == 2) answer = "ok";
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                say(answer);
                continue;
            }
            if (words[0] == "download") {
                // Blocks this thread while the main loop carries the transfer.
                const std::string path = words.size() > 1 ? words[1] : std::string();
                const bool done = store->writeRemoteResourceForFile(path, store->fullPathForFile(path), {});
                say(done ? "ok" : "failed download");
                continue;
            }
            fnd::RunLoop::main().performAndWait([&] { handle(store, words); });
            if (words[0] == "quit") return;
        }
        fnd::RunLoop::main().perform([] { fnd::RunLoop::main().stop(); });
    });
    fnd::RunLoop::main().run();
    console.join();
    // Everything the device keeps is on disk by now (files, attributes, the account map and the
    // logs are written as they change). The engine's threads are told to end and those that did
    // are joined, as the application's are at quit; one still in a transfer ends with the process.
    fnd::Thread::endAll(5.0);
    std::cout.flush();
    ::_exit(0);
}
