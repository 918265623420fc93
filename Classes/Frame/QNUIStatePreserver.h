#pragma once
// Where the user was in an account (which store, which folder, how far the list was scrolled):
// saved by the screen on top when the application resigns active or the user logs out, and
// rebuilt here when the account's main interface is built again, since the screens of the path
// must be made before any of them exists. The saved position lives in the account record.
//
// The preserver makes the browsing, shared and streaming screens itself (the frame's room may
// name them all) and gives each its folder; the vault's screens also take their file-system types,
// and the top one its saved scroll position.
//
// A saved path may come from another device through the account's cloud copy: "." and ".." are
// skipped and the path stops at its first folder that no longer exists. An area switched off
// since the position was saved restores the library root.
//
// Main thread only.

#include "Classes/Model/QNFileSystem.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class LayeredNavigationController;
class QNAccount;

// Posted, with no object, after a restored path has been installed.
inline constexpr const char* kQNRestoredUIState = "kQNRestoredUIState";
// Observed: asks the top screen to save its position.
inline constexpr const char* kQNSaveUIStateNotification = "kQNSaveUIStateNotification";

class QNUIStatePreserver : public fnd::Object {
    FND_OBJECT()
public:
    using StorePtr = QNFileSystem::StorePtr;

    // The saved view types.
    enum ViewType { Library = 0, Cloud = 1, Streaming = 2, Conversion = 3, Shared = 4 };
    // File-system type bits given to the restored screens.
    enum FileSystemType { LocalLibrary = 2, ICloud = 4, SyncService = 8 };

    static QNUIStatePreserver& defaultPreserver();
    static void resetForTesting();

    QNUIStatePreserver();
    ~QNUIStatePreserver() override;

    // Asks the top screen to save where it is.
    void saveUIState();
    // Rebuilds the current account's path and installs it.
    void restoreUIState();
    std::vector<ui::ViewController::Ptr> restoreViewsForPath(const std::vector<std::string>& components,
                                                             const StorePtr& fileStore);
    std::vector<ui::ViewController::Ptr> restoreViewsForStreamingPath(const std::vector<std::string>& components);
    std::vector<ui::ViewController::Ptr> restoreViewForConversion();

    std::shared_ptr<LayeredNavigationController> iPhoneNavController() const { return iPhoneNavController_.lock(); }
    void setIPhoneNavController(const std::shared_ptr<LayeredNavigationController>& c) { iPhoneNavController_ = c; }
    // The iPad detail pane: saving asks it for its media navigation, restoring hands it the path.
    ui::ViewController::Ptr iPadDetailsViewController() const { return iPadDetailsViewController_.lock(); }
    void setIPadDetailsViewController(const ui::ViewController::Ptr& c) { iPadDetailsViewController_ = c; }

    // The view type a saved one restores as, with the areas that are on now.
    static int restoredViewType(int saved, bool iCloudOn, bool streamingOn, bool syncHidden);
    // The components of a saved store path that may be restored: empty ones, "." and ".." left
    // out, and only as far as the folders exist in the store.
    static std::vector<std::string> existingFolderComponents(const std::vector<std::string>& components,
                                                             const StorePtr& fileStore);

private:
    std::weak_ptr<LayeredNavigationController> iPhoneNavController_;
    std::weak_ptr<ui::ViewController> iPadDetailsViewController_;
};
