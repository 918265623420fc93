// Adding items to the vault folder screen: the Add menu, a new folder with a free default name,
// whether the pasteboard holds something to paste, the camera-roll import, the camera, the web
// browser and the file-sharing import.

#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/Browsing/PhotoLibraryImport.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/ScreenOpener.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Pasteboard.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kAddingLog = "SafeMediaViewController";
constexpr const char* kCameraDatePattern = "dd-MMM-yyy HH:mm:ss";

struct AddEntry {
    const char* titleKey;
    const char* iconConstant;
};
constexpr AddEntry kNewFolder{"New Folder", "AddIconNewFolder"};
constexpr AddEntry kCameraRoll{"Camera Roll", "AddIconAlbumImage"};
constexpr AddEntry kUseCamera{"Use Camera", "AddIconCameraImage"};
constexpr AddEntry kBrowser{"Browser", "AddIconBrowserImage"};
constexpr AddEntry kUSB{"USB", "AddIconUSBImage"};
constexpr AddEntry kPaste{"Paste", "AddIconPasteClipboard"};

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool cameraAvailable() {
    return ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerControllerSourceType::Camera);
}

void presentModally(const ui::ViewController::Ptr& host, const ui::ViewController::Ptr& screen) {
    if (host && screen) host->presentViewController(screen, true);
}

} // namespace

// ---- the Add menu ----

std::vector<std::string> SafeMediaViewController::addMenuEntryKeys() {
    std::vector<std::string> keys;
    // A root list whose mask names no store has nowhere to put a new folder.
    if (capabilities().createFolder && (folder() || fileStoreForFileSystemTypes())) keys.push_back(kNewFolder.titleKey);
    keys.push_back(kCameraRoll.titleKey);
    if (cameraAvailable()) keys.push_back(kUseCamera.titleKey);
    keys.push_back(kBrowser.titleKey);
    keys.push_back(kUSB.titleKey);
    if (canAddFromClipboard()) keys.push_back(kPaste.titleKey);
    return keys;
}

void SafeMediaViewController::actionAdd(const ui::View::Ptr& sender) {
    Relaymark::sharedInstance().registerEvent("action-import");
    if (inLineEditViewController()) return postponeUntilEditorCloses(PostActionAdd, sender);
    auto importer = PhotoLibraryImport::shared();
    if (importer && importer->isImporting() && importer->hasHiddenPicker()) {
        presentModally(navigationController(), importer->importNavController());
        return;
    }
    auto self = sharedSelf<SafeMediaViewController>();
    std::weak_ptr<SafeMediaViewController> weak = self;
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    auto icon = [&](const AddEntry& entry) -> gfx::Image::Ptr {
        return theme && theme->hasConstant(entry.iconConstant) ? theme->imageForConstant(entry.iconConstant) : nullptr;
    };
    std::vector<HXActionSheetItem::Ptr> items;
    auto add = [&](const AddEntry& entry, void (SafeMediaViewController::*run)()) {
        items.push_back(HXActionSheetItem::actionWithTitle(fnd::localized(entry.titleKey), icon(entry),
                                                           HXActionSheetItem::StyleNormal, true, [weak, run] {
                                                               if (auto s = weak.lock()) ((*s).*run)();
                                                           }));
    };
    for (const auto& key : addMenuEntryKeys()) {
        if (key == kNewFolder.titleKey) add(kNewFolder, &SafeMediaViewController::actionAddFolder);
        if (key == kCameraRoll.titleKey) add(kCameraRoll, &SafeMediaViewController::addMediaFromAlbum);
        if (key == kUseCamera.titleKey) add(kUseCamera, &SafeMediaViewController::addMediaFromCamera);
        if (key == kBrowser.titleKey) add(kBrowser, &SafeMediaViewController::addFromBrowser);
        if (key == kUSB.titleKey) add(kUSB, &SafeMediaViewController::addFilesFromUSB);
        if (key == kPaste.titleKey) add(kPaste, &SafeMediaViewController::pasteboardPasteItems);
    }
    items.push_back(HXActionSheetItem::actionWithTitle(fnd::localized("Cancel"), nullptr,
                                                       HXActionSheetItem::StyleCancel, true, [] {}));
    auto sheet = HXActionSheet::make(fnd::localized("Add"), actionSheets().shared(), std::move(items));
    actionSheets().setCurrentActionSheet(sheet);
    sheet->setLayoutStyle(1);
    if (DeviceType::isiPadUI()) {
        auto popoverNav = std::make_shared<HXNavigationController>();
        actionSheets().setPopoverNavigationController(popoverNav);
        auto base = appBaseViewController();
        sheet->showFromView(sender, base ? base->view() : nullptr, true, popoverNav);
    } else {
        sheet->showInView(nullptr);
    }
}

// ---- new folder ----

std::string SafeMediaViewController::freeFolderPath(FileStoreProtocol* store, const std::string& basePath) {
    std::string candidate = basePath;
    if (!store) return candidate;
    for (int counter = 1; store->hasFile(candidate); ++counter)
        candidate = basePath + " " + std::to_string(counter);
    return candidate;
}

void SafeMediaViewController::actionAddFolder() {
    Relaymark::sharedInstance().registerEvent("action-add-folder");
    if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    const std::string name = fnd::localized("DefaultFolderName");
    auto shown = folder();
    std::shared_ptr<FileStoreProtocol> store;
    std::string base;
    if (shown) {
        store = shown->fileStore();
        base = fnd::text::stringByAppendingPathComponent(shown->relativePath(), name);
    } else {
        store = fileStoreForFileSystemTypes();
        base = name;
    }
    // Without a store there is no directory to make: a folder object without one would be a root
    // folder that nothing can open, move or delete.
    if (!store || !fileSystem) {
        FND_LOG_INFO(kAddingLog, "New folder: no store to create it in");
        return;
    }
    auto created = Folder::folderWithPath(freeFolderPath(store.get(), base), store, fileSystem->cacheFileStore());
    if (!created) {
        MessageAlert::showErrorMessage(fnd::localized("Problem creating folder"));
        return;
    }
    if (!shown) {
        fileSystem->addRootFolder(created, true);
        fnd::NotificationCenter::defaultCenter().post(kSideBarFoldersReloadNotification);
    }
    if (listing().filter() != 0) {
        listing().setFilter(0);
        reloadView();
    }
    auto list = listing().files();
    list.push_back(created);
    list = listing().sorted(list);
    const int index = int(std::find(list.begin(), list.end(), created) - list.begin());
    std::weak_ptr<SafeMediaViewController> weak = sharedSelf<SafeMediaViewController>();
    auto update = [weak, list] {
        auto self = weak.lock();
        if (!self) return;
        const auto oldCount = self->listing().count();
        self->setFiles(list);
        auto f = self->folder();
        if (f) {
            f->clearRecreatableThumbnail();
            f->setSubItemCount(std::int32_t(list.size()));
            f->setSubItems(std::make_shared<File::FileList>(list));
        }
        if (oldCount == 0) {
            self->setEmptyItem({});
            auto d = self->delegate();
            if (self->isViewLoaded() && self->view()->superview() && d) d->mediaControllerFinishedLoading();
        }
        if (f) {
            QNFileSystem::refreshPathHierarchy(f->path());
            f->purgeFolderInfo();
        }
        self->sortControls().refreshCountsAndFilter(true);
        self->presentation().sanitiseCurrentOffset(true);
    };
    auto done = [weak, created] {
        if (auto self = weak.lock()) self->inLineEdit(created, true);
    };
    if (auto content = presentation().selectedViewController()) {
        content->didAddFile(created, index, update, done);
    } else {
        update();
        done();
    }
}

// ---- the pasteboard ----

std::vector<fnd::URL> SafeMediaViewController::localVideoURLSFromPasteboardItems(const std::vector<fnd::Dictionary>& items) {
    std::vector<fnd::URL> urls;
    const auto& urlTypes = ui::PasteboardTypeListURL();
    const auto& extensions = Video::fileExtensions();
    for (const auto& item : items)
        for (const auto& [type, value] : item) {
            if (std::find(urlTypes.begin(), urlTypes.end(), type) == urlTypes.end() || !value.string()) continue;
            auto url = fnd::URL::parse(*value.string());
            if (!url || url->scheme() != "file") continue;
            const auto path = url->path();
            if (path.empty()) continue;
            const auto ext = lowercase(fnd::text::pathExtension(path));
            if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) urls.push_back(*url);
        }
    return urls;
}

bool SafeMediaViewController::canAddFromClipboard() {
    auto& board = ui::Pasteboard::generalPasteboard();
    const auto imageCount = board.itemSetWithPasteboardTypes(ui::PasteboardTypeListImage()).size();
    const auto all = board.items();
    std::vector<fnd::Dictionary> urlItems;
    for (auto index : board.itemSetWithPasteboardTypes(ui::PasteboardTypeListURL()))
        if (index < all.size()) urlItems.push_back(all[index]);
    const auto videoCount = localVideoURLSFromPasteboardItems(urlItems).size();
    FND_LOG_DEBUG(kAddingLog, "Clipboard: Image Count %i", int(imageCount));
    FND_LOG_DEBUG(kAddingLog, "Clipboard: Video Count %i", int(videoCount));
    return imageCount + videoCount > 0;
}

// ---- camera roll ----

void SafeMediaViewController::addFromDeviceAlbumIncludeVideos(bool videos, bool photos) {
    Relaymark::sharedInstance().registerEvent("action-add-from-device");
    auto importer = PhotoLibraryImport::shared();
    if (!importer) return;
    importer->setShowPhotos(photos);
    importer->setShowVideos(videos);
    importer->importIntoFolder(folder());
}

void SafeMediaViewController::showAssetPickerNotification(const fnd::Notification& n) {
    auto importer = PhotoLibraryImport::shared();
    ui::ViewController::Ptr picker = importer ? importer->pickerToShow(n.object) : nullptr;
    if (!picker) return;
    if (DeviceType::isiPadUI()) {
        if (auto nav = actionSheets().popoverNavigationController()) nav->pushViewController(picker, true);
        return;
    }
    auto nav = HXNavigationController::withRootViewController(picker);
    if (auto bar = nav->navigationBar()) bar->setTranslucent(true);
    presentModally(navigationController(), nav);
}

void SafeMediaViewController::assetImportManagerFinishedImportNotification(const fnd::Notification&) {
    reloadData();
    finishedAddMedia();
    // On the iPad the picker lies inside the Add menu's popover: with its import done the menu
    // goes, as the phone's picker closes by itself.
    if (DeviceType::isiPadUI())
        if (auto nav = actionSheets().popoverNavigationController(); nav && nav->viewControllers().size() > 1)
            if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
}

void SafeMediaViewController::assetPickerWantsToHide() {
    if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
    createiPhoneToolbar();
}

// ---- camera ----

std::string SafeMediaViewController::cameraCaptureName(double date, bool video) {
    const auto when = DateFormatter::sharedInstance().formatDate(fnd::Date{date}, kCameraDatePattern);
    return "Camera - " + when + (video ? ".mp4" : ".jpg");
}

void SafeMediaViewController::addMediaFromCamera() {
    auto picker = std::make_shared<ui::ImagePickerController>();
    setImagePicker(picker);
    picker->setSourceType(ui::ImagePickerControllerSourceType::Camera);
    picker->setVideoQuality(0);
    picker->setVideoMaximumDuration(3600.0);
    picker->setAllowsEditing(false);
    picker->setMediaTypes({ui::kUTTypeMovie, ui::kUTTypeImage});
    picker->setDelegate(weakSelf<SafeMediaViewController>());
    picker->setWantsFullScreenLayout(true);
    if (DeviceType::isiPadUI()) {
        if (auto app = AppFrame::shared()) app->showModal(picker);
        return;
    }
    presentViewController(picker, true);
    ui::Application::sharedApplication().setStatusBarHidden(false);
    fnd::RunLoop::main().performAfterDelay(0.5, this, "hideStatusBar", fnd::Value(), [weak = weakSelf<SafeMediaViewController>()] {
        if (auto self = weak.lock()) self->hideStatusBar();
    });
}

void SafeMediaViewController::hideStatusBar() {
    ui::Application::sharedApplication().setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
}

void SafeMediaViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController&,
                                                                                 const ui::ImagePickerResult& info) {
    if (auto message = ActivityMessage::currentMessage()) message->displayActivity("Importing");
    auto self = sharedSelf<SafeMediaViewController>();
    auto target = folder();
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = target ? target->fileStore() : nullptr;
    auto cache = fileSystem ? fileSystem->cacheFileStore() : nullptr;
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::High)->async([self, info, target, store, cache] {
        const auto now = fnd::Clock::date();
        std::shared_ptr<MediaFile> created;
        if (info.mediaType == ui::kUTTypeMovie) {
            if (info.mediaURL) {
                const auto path = info.mediaURL->path();
                created = Video::importFile(path, true, target, store, cache, cameraCaptureName(now.secondsSinceReference, true), now);
                // A clip the vault refused is not left behind in the temporary folder.
                if (!created) fnd::FileManager::removeItem(path);
            }
        } else if (info.originalImage) {
            created = Picture::fromImage(info.originalImage, target, store, cache, cameraCaptureName(now.secondsSinceReference, false));
        }
        fnd::performOnMainThreadAndWait([&] {
            if (auto message = ActivityMessage::currentMessage()) {
                if (created)
                    message->displayCompleted("Imported");
                else
                    message->hide();
            }
            if (!created) MessageAlert::showErrorMessage(fnd::localized("Problem importing"));
            if (auto picker = self->imagePicker()) picker->dismissViewControllerAnimated(true);
            ui::Application::sharedApplication().setStatusBarHidden(false);
            self->setImagePicker(nullptr);
            self->reloadData();
            self->finishedAddMedia();
        });
    });
}

// ---- browser ----

std::shared_ptr<ui::ViewController> SafeMediaViewController::browserParentViewControler() {
    return appBaseViewController();
}

void SafeMediaViewController::addFromBrowser() {
    Relaymark::sharedInstance().registerEvent("action-add-from-browser");
    if (DeviceType::isiPadUI())
        if (auto sheet = actionSheets().currentActionSheet()) sheet->dismissAnimated(true);
    // The browser belongs to the import screens; the screen opener makes it.
    auto opener = ScreenOpener::shared();
    auto browser = opener ? opener->webBrowser(folder()) : nullptr;
    if (!browser) return;
    auto self = sharedSelf<SafeMediaViewController>();
    browser->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(self, "actionBrowserDone", &SafeMediaViewController::actionBrowserDone)));
    browser->navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        fnd::localized("Help"), ui::BarButtonItemStyle::Bordered,
        fnd::TargetAction(self, "actionBrowserHelp", &SafeMediaViewController::actionBrowserHelp)));
    auto nav = HXNavigationController::withRootViewController(browser);
    nav->setAllowedOrientations(30);
    if (auto bar = nav->navigationBar()) bar->setTintColor(gfx::Color::black());
    presentModally(browserParentViewControler(), nav);
}

void SafeMediaViewController::actionBrowserHelp() {
    Relaymark::sharedInstance().registerEvent("action-browser-help");
    auto parent = browserParentViewControler();
    auto shown = parent ? parent->presentedViewController() : nullptr;
    if (!shown) return;
    auto slides = std::make_shared<InfoSlideView>();
    slides->loadFromPlist("info-slide-browser");
    slides->showFullscreenInView(shown->view(), std::nullopt);
}

void SafeMediaViewController::actionBrowserDone() {
    if (auto parent = browserParentViewControler()) parent->dismissViewControllerAnimated(true);
    finishedAddMedia();
}

// ---- file-sharing import ----

void SafeMediaViewController::addFilesFromUSB() {
    Relaymark::sharedInstance().registerEvent("action-add-from-usb");
    // The import screen belongs to the import subsystem; the screen opener makes it.
    auto opener = ScreenOpener::shared();
    auto screen = opener ? opener->fileSharingImport(folder()) : nullptr;
    if (!screen) {
        MessageAlert::showErrorMessage(fnd::localized("USB import is unavailable"));
        return;
    }
    screen->setTitle("USB Import");
    if (DeviceType::isiPadUI()) {
        if (auto nav = actionSheets().popoverNavigationController()) nav->pushViewController(screen, true);
        return;
    }
    presentModally(navigationController(), HXNavigationController::withRootViewController(screen));
}
