#include "Classes/Frame/QNUIStatePreserver.h"

#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Frame/iPad/iPadDetailViewController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Streaming/ConvertViewController.h"
#include "Classes/Streaming/StreamRootFoldersViewController.h"
#include "Classes/Streaming/StreamViewController.h"
#include "Classes/Sync/TBSyncMediaViewController.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"

#include <memory>

FND_DEFINE_CLASS(QNUIStatePreserver, "QNUIStatePreserver", fnd::Object, c) {}

namespace {

std::unique_ptr<QNUIStatePreserver>& instance() {
    static std::unique_ptr<QNUIStatePreserver> preserver; // main thread only
    return preserver;
}

// The vault's screens take the file-system types they list; the streaming screens list none.
ui::ViewController::Ptr titled(ui::ViewController::Ptr screen, const std::string& title, int types = 0) {
    if (!screen) return nullptr;
    if (auto vault = std::dynamic_pointer_cast<SafeMediaViewController>(screen); vault && types)
        vault->setFileSystemTypes(static_cast<std::uint32_t>(types));
    screen->setTitle(title);
    return screen;
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

bool isSyncStore(const QNUIStatePreserver::StorePtr& store) {
    return std::dynamic_pointer_cast<TBSyncFileStore>(store) != nullptr;
}

bool isLocalStore(const QNUIStatePreserver::StorePtr& store) {
    return std::dynamic_pointer_cast<FileStore>(store) != nullptr;
}

} // namespace

QNUIStatePreserver& QNUIStatePreserver::defaultPreserver() {
    auto& preserver = instance();
    if (!preserver) preserver = std::make_unique<QNUIStatePreserver>();
    return *preserver;
}

void QNUIStatePreserver::resetForTesting() {
    instance().reset();
}

QNUIStatePreserver::QNUIStatePreserver() {
    fnd::NotificationCenter::defaultCenter().addObserver(this, kQNSaveUIStateNotification, nullptr,
                                                         [this](const fnd::Notification&) { saveUIState(); });
}

QNUIStatePreserver::~QNUIStatePreserver() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// Saving --------------------------------------------------------------------------------------------

void QNUIStatePreserver::saveUIState() {
    ui::ViewController::Ptr top;
    if (DeviceType::isiPadUI()) {
        // The detail pane hands out the navigation of its media screens.
        if (auto detail = std::dynamic_pointer_cast<iPadDetailViewController>(iPadDetailsViewController())) {
            const auto& nav = detail->mediaNavigationController();
            top = nav ? nav->topViewController() : nullptr;
        }
    } else if (auto nav = iPhoneNavController()) {
        top = nav->topViewController();
    }
    if (auto segmented = std::dynamic_pointer_cast<SegmentedViewController>(top)) top = segmented->currentViewController();
    if (auto media = std::dynamic_pointer_cast<MediaViewController>(top)) media->saveUIState();
}

// Restoring -----------------------------------------------------------------------------------------

int QNUIStatePreserver::restoredViewType(int saved, bool iCloudOn, bool streamingOn, bool syncHidden) {
    switch (saved) {
    case Cloud:
        return iCloudOn ? saved : Library;
    case Streaming:
    case Conversion:
        return streamingOn ? saved : Library;
    case Shared:
        return syncHidden ? Library : saved;
    default:
        return saved;
    }
}

std::vector<std::string> QNUIStatePreserver::existingFolderComponents(const std::vector<std::string>& components,
                                                                      const StorePtr& fileStore) {
    std::vector<std::string> kept;
    std::string path;
    for (const auto& component : components) {
        if (component.empty() || component == "." || component == "..") continue;
        path = fnd::text::stringByAppendingPathComponent(path, component);
        if (!fileStore || !fileStore->isDirectory(path)) break;
        kept.push_back(component);
    }
    return kept;
}

void QNUIStatePreserver::restoreUIState() {
    auto& settings = QNSettings::sharedInstance();
    auto account = settings.security() ? settings.security()->currentAccount() : nullptr;
    if (!account || !account->fileSystem()) return;
    const auto& fileSystem = account->fileSystem();
    const bool iPad = DeviceType::isiPadUI();

    const bool iCloudOn = !account->iCloudDisabled() && settings.iCloudEnabled();
    const bool streamingOn = account->streamingEnabled();
    const auto properties = Relaymark::sharedInstance().applicationProperties();
    const auto remote = properties.find("morwenthDisabled2");
    const bool syncHidden = account->morwenthDisabled() || (remote != properties.end() && remote->second.boolValue());

    std::vector<ui::ViewController::Ptr> path;
    std::shared_ptr<SegmentedViewController> segmented;
    if (!iPad) {
        std::vector<ui::ViewController::Ptr> roots;
        auto add = [&roots](ui::ViewController::Ptr screen) {
            if (screen) roots.push_back(std::move(screen));
        };
        add(titled(std::make_shared<RootFoldersViewController>(), settings.localLibraryName(), LocalLibrary));
        if (iCloudOn) add(titled(std::make_shared<RootFoldersViewController>(), fnd::localized("iCloud"), ICloud));
        if (streamingOn) add(titled(std::make_shared<StreamRootFoldersViewController>(), fnd::localized("Stream")));
        if (!syncHidden) add(std::make_shared<TBSyncRootFoldersViewController>());
        segmented = std::make_shared<SegmentedViewController>(roots);
        segmented->setHidesHeaderWhenSingleItem(true);
        path.push_back(segmented);
        segmented->updateSegmentedControl();
    }

    const int saved = account->preservationViewType();
    const int type = restoredViewType(saved, iCloudOn, streamingOn, syncHidden);
    // A position in an area that has been switched off since is not used.
    auto components = type == saved ? split(account->preservationPath().value_or("")) : std::vector<std::string>{};
    const int streamingSegment = iCloudOn ? 2 : 1;
    const int syncSegment = 1 + (iCloudOn ? 1 : 0) + (streamingOn ? 1 : 0);

    auto append = [&path](std::vector<ui::ViewController::Ptr> screens) {
        path.insert(path.end(), screens.begin(), screens.end());
    };
    auto select = [&segmented](int segment) {
        if (segmented) segmented->setSelectedIndex(segment);
    };
    switch (type) {
    case Library:
        append(restoreViewsForPath(components, fileSystem->libraryFileStore()));
        select(0);
        break;
    case Cloud:
        append(restoreViewsForPath(components, fileSystem->cloudFileStore()));
        select(1);
        break;
    case Streaming:
        append(restoreViewsForStreamingPath(components));
        select(streamingSegment);
        break;
    case Conversion:
        append(restoreViewForConversion());
        select(streamingSegment);
        break;
    case Shared:
        append(restoreViewsForPath({""}, fileSystem->syncFileStore()));
        select(syncSegment);
        break;
    default:
        break;
    }
    if (path.empty()) append(restoreViewsForPath({}, fileSystem->libraryFileStore()));

    ui::ViewController::Ptr selectedRoot;
    if (segmented) {
        selectedRoot = segmented->currentViewController();
        if (selectedRoot) segmented->setTitle(selectedRoot->title());
        segmented->viewWillLayoutSubviews();
        segmented->updateViewController();
        segmented->updateSegmentedControl();
    }

    ui::ViewController::Ptr target;
    if (iPad) {
        // The detail pane takes the path and gives the trail a crumb for each screen.
        if (auto detail = std::dynamic_pointer_cast<iPadDetailViewController>(iPadDetailsViewController()))
            detail->setNewRootControllers(path);
        target = path.empty() ? nullptr : path.back();
    } else {
        auto nav = iPhoneNavController();
        if (!nav) return;
        nav->setViewControllers(path);
        auto top = nav->topViewController();
        target = std::dynamic_pointer_cast<MediaViewController>(top) ? top : selectedRoot;
    }
    // The vault's screens scroll to the saved place and load; the others keep their own.
    auto vault = std::dynamic_pointer_cast<SafeMediaViewController>(target);
    if (vault) vault->setCurrentUIPositionValue(account->preservationOffset());
    fnd::NotificationCenter::defaultCenter().post(kQNRestoredUIState);
    if (vault) vault->reloadData();
}

std::vector<ui::ViewController::Ptr> QNUIStatePreserver::restoreViewsForPath(const std::vector<std::string>& components,
                                                                             const StorePtr& fileStore) {
    std::vector<ui::ViewController::Ptr> screens;
    if (!fileStore) return screens;
    auto& settings = QNSettings::sharedInstance();
    const bool sync = isSyncStore(fileStore), local = isLocalStore(fileStore);
    if (DeviceType::isiPadUI()) {
        ui::ViewController::Ptr root =
            sync    ? titled(std::make_shared<TBSyncRootFoldersViewController>(), "Shared", SyncService)
            : local ? titled(std::make_shared<RootFoldersViewController>(), settings.localLibraryName(), LocalLibrary)
                    : titled(std::make_shared<RootFoldersViewController>(), fnd::localized("iCloud"), ICloud);
        if (root) screens.push_back(root);
    }
    auto account = settings.security() ? settings.security()->currentAccount() : nullptr;
    auto cacheStore = account && account->fileSystem() ? account->fileSystem()->cacheFileStore() : nullptr;
    std::string path;
    for (const auto& component : existingFolderComponents(components, fileStore)) {
        path = fnd::text::stringByAppendingPathComponent(path, component);
        auto folder = std::make_shared<Folder>(path, fileStore, cacheStore);
        std::shared_ptr<SafeMediaViewController> screen;
        if (sync)
            screen = std::make_shared<TBSyncMediaViewController>();
        else
            screen = std::make_shared<SafeMediaViewController>();
        screen->setFolder(folder);
        screens.push_back(titled(screen, component, sync ? SyncService : local ? LocalLibrary : ICloud));
    }
    return screens;
}

std::vector<ui::ViewController::Ptr> QNUIStatePreserver::restoreViewsForStreamingPath(
    const std::vector<std::string>& components) {
    std::vector<ui::ViewController::Ptr> screens;
    const bool iPad = DeviceType::isiPadUI();
    std::string path = "/";
    bool rootMade = false;
    for (const auto& component : components) {
        if (component.empty()) {
            if (rootMade) break;
            // The iPhone shows the streaming root in the segmented root.
            if (!iPad) continue;
        }
        if (component == "." || component == "..") continue;
        path = fnd::text::stringByAppendingPathComponent(path, component);
        auto item = std::make_shared<File>();
        if (component.empty()) {
            item->setFilename("/");
            item->setName("Streaming");
        } else {
            item->setFilename(component);
            item->setName(component);
            item->setAbsolutePath(path + "/");
        }
        item->setIsDirectory(true);
        ui::ViewController::Ptr screen;
        if (component.empty()) {
            rootMade = true;
            auto root = std::make_shared<StreamRootFoldersViewController>();
            root->setFolder(item);
            screen = root;
        } else {
            auto folder = std::make_shared<StreamViewController>();
            folder->setFolder(item);
            screen = folder;
        }
        screens.push_back(titled(screen, component.empty() ? "Streaming" : component));
    }
    return screens;
}

std::vector<ui::ViewController::Ptr> QNUIStatePreserver::restoreViewForConversion() {
    std::vector<ui::ViewController::Ptr> screens;
    screens.push_back(std::make_shared<ConvertViewController>());
    return screens;
}
