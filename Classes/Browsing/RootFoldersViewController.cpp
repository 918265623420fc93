#include "Classes/Browsing/RootFoldersViewController.h"

#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(RootFoldersViewController, "RootFoldersViewController", SafeMediaViewController, c) {
    c.factory();
    c.method("actionLogout", &RootFoldersViewController::actionLogout);
}

RootFoldersViewController::RootFoldersViewController() = default;
RootFoldersViewController::~RootFoldersViewController() = default;

void RootFoldersViewController::viewWillAppear(bool animated) {
    SafeMediaViewController::viewWillAppear(animated);
    auto self = std::dynamic_pointer_cast<RootFoldersViewController>(shared_from_this());
    auto button = std::make_shared<ui::BarButtonItem>(
        fnd::localized("Log Out"), ui::BarButtonItemStyle::Bordered,
        fnd::TargetAction(self, "actionLogout", &RootFoldersViewController::actionLogout));
    // In a layer the bar belongs to the layer, whichever container holds this screen.
    if (auto item = layeredNavigationItem(*this))
        item->setRightBarButtonItem(button);
    else
        navigationItem()->setRightBarButtonItem(button);
}

void RootFoldersViewController::loadData() {
    FileList items;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem) return;
    auto append = [&items](const QNFileSystem::FolderList& folders) {
        for (const auto& folder : folders) items.push_back(folder);
    };
    if (fileSystemTypes() & kFileSystemLocal) append(fileSystem->localRootFolders());
    if (fileSystemTypes() & kFileSystemICloud) append(fileSystem->cloudRootFolders());
    if (fileSystemTypes() & kFileSystemSync) append(fileSystem->tbsyncRootFolders());
    setFiles(std::move(items));
}

void RootFoldersViewController::actionLogout() {
    if (auto delegate = std::dynamic_pointer_cast<OstrelAppDelegate>(ui::Application::sharedApplication().delegate()))
        delegate->logout();
}
