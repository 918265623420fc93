#include "Classes/Import/RootFoldersImportViewController.h"

#include "Classes/Browsing/MediaView.h"
#include "Classes/Import/SafeMediaImportViewController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/Folder.h"
#include "External/libraries/Core/DeviceType.h"

FND_DEFINE_CLASS(RootFoldersImportViewController, "RootFoldersImportViewController", RootFoldersViewController, c) {}

double RootFoldersImportViewController::topInset() { return DeviceType::isiPadUI() ? 210 : 190; }

void RootFoldersImportViewController::viewWillAppear(bool animated) {
    RootFoldersViewController::viewWillAppear(animated);
    if (auto layered = layeredNavigationController(*this)) layered->setToolbarHidden(true);
    setViewStyle(ViewStyleGrid);
    if (auto media = mediaView()) media->setDisableStatusBarView(false);
}

void RootFoldersImportViewController::selectedItem(const std::shared_ptr<File>& file) {
    if (auto folder = std::dynamic_pointer_cast<Folder>(file)) showFolder(folder);
}

void RootFoldersImportViewController::showFolder(const std::shared_ptr<Folder>& folder) {
    SafeMediaImportViewController::pushFolder(*this, folder, fileSystemTypes(), importSource());
}
