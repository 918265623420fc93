// Opening the "Shared" screen with 500 shared root folders until its first frame shows, against
// opening the library's root screen with the same 500 folders (the method of folder_open.cpp):
//   - /shared: TBSyncRootFoldersViewController of a registered device (the project's fake sync
//     service on 127.0.0.1, plain HTTP), its folders in the mirror with the attributes a first sync
//     gives them;
//   - /library: RootFoldersViewController of the same account's library.
// Both lists are loaded once before timing, as the file system holds them after launch. The ratio
// of /shared to /library prints at the end; the aim is within 1.2 times.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/MorwenthService.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kFolders = 500;
constexpr const char* kAccount = "0123456789abcdef0123456789abcdef";
constexpr const char* kEmail = "bench@example.org";

class Vault {
public:
    static Vault& shared() {
        static Vault vault;
        return vault;
    }
    benchsupport::ScratchSandbox sandbox{"sync-root-open-bench"};
    testsupport::MorwenthService service{{.tls = false, .port = 0, .configureProcess = true}};
    std::shared_ptr<QNFileSystem> fileSystem;
    bool ready = false;
    std::string problem = "the account's file system could not be made";

private:
    Vault() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        HXAppearance::setIsEnabled(true);
        HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        service.registerDevice(kEmail, DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("DEVICE"));
        FileStore::useAsSingleton(false); // the library and the thumbnail cache are two stores
        fileSystem = QNFileSystem::create(kAccount);
        if (!fileSystem) return;
        QNFileSystem::setCurrentAccountFileSystem(fileSystem);
        fileSystem->startListeningForChanges();
        auto store = fileSystem->syncFileStore();
        auto engine = store->syncManager();
        engine->setEmail(std::string(kEmail));
        engine->checkRegistrationStatus();
        for (int round = 0; round < 20 && !store->fsPath(); ++round) {
            engine->requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
        if (!store->fsPath() || engine->registrationStatus() != TBSyncManager::StatusRegistered) {
            problem = "the device did not register with the fake service (status " +
                      std::to_string(int(engine->registrationStatus())) + ")";
            return;
        }
        const std::string mirror = *store->fsPath();
        auto& library = *fileSystem->libraryFileStore();
        const std::string owner = service.userUDID(kEmail);
        auto plist = [](const fnd::Value& value) { return value.toPlistData(fnd::Value::Format::Binary); };
        using XA = fnd::ExtendedAttributes;
        for (int n = 0; n < kFolders; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Folder %03d", n);
            fnd::FileManager::createDirectory(library.unsafeFullPathForFile(name), true);
            const std::string shared = mirror + "/" + name;
            fnd::FileManager::createDirectory(shared, true);
            XA::set(shared, "resourceID", plist(fnd::Value("F-" + std::to_string(n))), XA::NoFollow);
            XA::set(shared, "revision", plist(fnd::Value(std::int64_t(1))), XA::NoFollow);
            XA::set(shared, "permission", plist(fnd::Value(std::int64_t(15))), XA::NoFollow);
            XA::set(shared, "owner", plist(fnd::Value(true)), XA::NoFollow);
            XA::set(shared, "owner_name", plist(fnd::Value(std::string(kEmail))), XA::NoFollow);
            XA::set(shared, "owner_udid", plist(fnd::Value(owner)), XA::NoFollow);
        }
        fileSystem->reloadRootFolders();
        fnd::RunLoop::main().runPending();
        ready = fileSystem->tbsyncRootFolders().size() >= std::size_t(kFolders) &&
                fileSystem->localRootFolders().size() >= std::size_t(kFolders);
        problem = "the root lists hold " + std::to_string(fileSystem->tbsyncRootFolders().size()) + " shared and " +
                  std::to_string(fileSystem->localRootFolders().size()) + " library folders";
    }
};

// Opens a fresh screen made by `make` in the window until its first frame is drawn.
template <class Make>
void open(benchmark::State& state, Make make) {
    auto& vault = Vault::shared();
    if (!vault.ready) {
        state.SkipWithError(vault.problem.c_str());
        return;
    }
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    backend::Headless headless;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = make();
        state.ResumeTiming();

        window->setRootViewController(screen);
        fnd::RunLoop::main().runUntil([&] { return screen->loadState().loadedData() && !screen->loadState().isLoading(); }, 60);
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
        headless.screenshot();

        state.PauseTiming();
        if (screen->listing().count() < kFolders) state.SkipWithError("the screen does not list the folders");
        window->setRootViewController(nullptr);
        screen.reset();
        fnd::RunLoop::main().runPending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFolders);
}

void OpenRoot_shared(benchmark::State& state) {
    open(state, [] { return std::make_shared<TBSyncRootFoldersViewController>(); });
}
BENCHMARK(OpenRoot_shared)->Unit(benchmark::kMillisecond);

void OpenRoot_library(benchmark::State& state) {
    open(state, [] {
        auto screen = std::make_shared<RootFoldersViewController>();
        screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
        return screen;
    });
}
BENCHMARK(OpenRoot_library)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"OpenRoot_shared", "OpenRoot_library"}});
}
