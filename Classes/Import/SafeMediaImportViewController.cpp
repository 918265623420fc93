#include "Classes/Import/SafeMediaImportViewController.h"

#include "Classes/Import/ImageImportSourceLibraryMediaViewController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(SafeMediaImportViewController, "SafeMediaImportViewController", SafeMediaViewController, c) {}

double SafeMediaImportViewController::topInset() { return DeviceType::isiPadUI() ? 166 : 146; }

void SafeMediaImportViewController::pushFolder(ui::ViewController& from, const std::shared_ptr<Folder>& folder,
                                               std::uint32_t types,
                                               const std::weak_ptr<ImageImportSourceLibraryMediaViewController>& source) {
    if (!folder) return;
    // Reloaded afresh: the folder may have changed since it was last listed.
    folder->purgeSubItems();
    auto screen = std::make_shared<SafeMediaImportViewController>();
    screen->setFolder(folder);
    const std::string title = folder->title().value_or("");
    screen->setTitle(title);
    screen->setFileSystemTypes(types);
    screen->setImportSourceController(source);
    // The layer that holds the source is two levels up (source screen, segmented container).
    if (auto parent = from.parentViewController())
        if (auto holder = parent->parentViewController()) holder->navigationItem()->setTitle(title);
    if (auto layered = layeredNavigationController(from)) layered->pushViewController(screen, true);
}

void SafeMediaImportViewController::setTagging(bool tagging, bool animated) {
    SafeMediaViewController::setTagging(tagging, animated);
    setEditing(false);
}

void SafeMediaImportViewController::viewWillAppear(bool animated) {
    SafeMediaViewController::viewWillAppear(animated);
    setViewStyle(ViewStyleGrid);
    if (auto layered = layeredNavigationController(*this)) layered->setToolbarHidden(true);
    setTagging(true, false);
}

void SafeMediaImportViewController::viewWillDisappear(bool animated) {
    SafeMediaViewController::viewWillDisappear(animated);
    setTagging(false, false);
}

void SafeMediaImportViewController::selectedItem(const std::shared_ptr<File>& file) {
    if (!file) return;
    if (auto folder = std::dynamic_pointer_cast<Folder>(file)) return showFolder(folder);
    // One pick at a time: the earlier mark goes.
    setTagging(false, false);
    setTagging(true, false);
    multiSelectedFile(file);
    if (auto source = importSourceController()) source->pickThumbnailOf(std::dynamic_pointer_cast<MediaFile>(file));
}

void SafeMediaImportViewController::showFolder(const std::shared_ptr<Folder>& folder) {
    pushFolder(*this, folder, fileSystemTypes(), importSource());
}
