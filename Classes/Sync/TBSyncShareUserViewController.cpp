#include "Classes/Sync/TBSyncShareUserViewController.h"

#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(TBSyncShareUserViewController, "TBSyncShareUserViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("actionDone", &TBSyncShareUserViewController::actionDone);
    c.method("actionUnregister", &TBSyncShareUserViewController::actionUnregister);
    c.method("actionPermissionAdmin", &TBSyncShareUserViewController::actionPermissionAdmin);
    c.method("actionPermissionContributor", &TBSyncShareUserViewController::actionPermissionContributor);
    c.method("actionPermissionViewOnly", &TBSyncShareUserViewController::actionPermissionViewOnly);
}

TBSyncShareUserViewController::TBSyncShareUserViewController() = default;

void TBSyncShareUserViewController::viewDidLoad() {
    if (userShare_) setTitle(userShare_->email());
    QNSettingsBaseViewController::viewDidLoad();
}

void TBSyncShareUserViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    // Done stands where the back button would: leaving always records the rights.
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(sharedSelf<TBSyncShareUserViewController>(), "actionDone",
                          &TBSyncShareUserViewController::actionDone)));
    setSections({permissionSection(), userSection()});
}

SettingsGUISection::Ptr TBSyncShareUserViewController::permissionSection() {
    struct Choice {
        const char* title;
        std::int32_t permission;
        const char* footer;
        const char* selector;
        void (TBSyncShareUserViewController::*action)();
    };
    static const Choice kChoices[] = {
        {"Admin", kAdmin, "User can create, delete and rename all files in the folder", "actionPermissionAdmin",
         &TBSyncShareUserViewController::actionPermissionAdmin},
        {"Contributor", kContributor, "User can only add files to the folder", "actionPermissionContributor",
         &TBSyncShareUserViewController::actionPermissionContributor},
        {"View Only", kViewOnly, "User can only view files in the folder", "actionPermissionViewOnly",
         &TBSyncShareUserViewController::actionPermissionViewOnly},
    };
    auto self = sharedSelf<TBSyncShareUserViewController>();
    auto section = std::make_shared<SettingsGUISection>("Permissions");
    const std::int32_t current = userShare_ ? userShare_->sharePermission() : 0;
    for (const Choice& choice : kChoices) {
        auto row = std::make_shared<SettingsGUILabelItem>(choice.title);
        if (choice.permission == current) {
            row->setIsDisclosure(true);
            row->setDisclosureType(SettingsGUILabelItem::kDisclosureCheckmark);
            section->setFooter(choice.footer);
        }
        row->setSelectAction(fnd::TargetAction(self, choice.selector, choice.action));
        section->addItem(row);
    }
    return section;
}

SettingsGUISection::Ptr TBSyncShareUserViewController::userSection() {
    const bool accepted = userShare_ && userShare_->shareStatus() == TBSyncShare::ShareStatusAccepted;
    auto row = std::make_shared<SettingsGUILabelItem>(accepted ? "Remove User" : "Uninvite");
    row->setTextAlignment(static_cast<int>(gfx::TextAlignment::Center));
    row->setIsDestructive(true);
    row->setLabelColor(gfx::Color::whiteColor());
    row->setSelectAction(fnd::TargetAction(sharedSelf<TBSyncShareUserViewController>(), "actionUnregister",
                                           &TBSyncShareUserViewController::actionUnregister));
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(row);
    return section;
}

void TBSyncShareUserViewController::choosePermission(std::int32_t permission) {
    if (!userShare_) return;
    userShare_->setSharePermission(permission);
    didChange_ = true;
    if (auto d = delegate()) d->shareUserDidUpdate(userShare_);
    reloadSections();
}

void TBSyncShareUserViewController::actionUnregister() {
    if (manager_ && userShare_) manager_->revokeShare(*userShare_);
    popBack();
}

void TBSyncShareUserViewController::actionDone() {
    if (manager_ && userShare_) {
        manager_->updateSharePermissions(*userShare_);
        manager_->transactionLogSync();
    }
    popBack();
}

void TBSyncShareUserViewController::popBack() {
    auto keep = sharedSelf<TBSyncShareUserViewController>();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->popViewControllerAnimated(true);
}
