#include "Classes/Sync/TBSyncShareViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <set>

FND_DEFINE_CLASS(TBSyncShareViewController, "TBSyncShareViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("actionDone", &TBSyncShareViewController::actionDone);
    c.method("actionAddPeople", &TBSyncShareViewController::actionAddPeople);
    c.method("reload", &TBSyncShareViewController::reload);
}

namespace {

constexpr double kAcceptedDescriptionWidth = 200;

std::vector<std::shared_ptr<TBSyncShare>> sharesOf(TBSyncManager& engine, const Folder& folder) {
    std::vector<std::shared_ptr<TBSyncShare>> list;
    for (const TBSyncShare& share : engine.sharesForFolder(folder.relativePath()).value_or(std::vector<TBSyncShare>{}))
        list.push_back(std::make_shared<TBSyncShare>(share));
    return list;
}

} // namespace

TBSyncShareViewController::TBSyncShareViewController() { setWantsFullScreenLayout(true); }

TBSyncShareViewController::~TBSyncShareViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::string TBSyncShareViewController::descriptionForShare(const TBSyncShare& share) {
    switch (share.shareStatus()) {
    case TBSyncShare::ShareStatusInvited:
        return "Invited";
    case TBSyncShare::ShareStatusAccepted:
        switch (share.sharePermission()) {
        case TBSyncShareUserViewController::kAdmin:
            return "Admin";
        case TBSyncShareUserViewController::kContributor:
            return "Contributor";
        case TBSyncShareUserViewController::kViewOnly:
            return "View Only";
        default:
            return "Shared";
        }
    default:
        return "Unknown";
    }
}

void TBSyncShareViewController::viewDidLoad() {
    auto self = sharedSelf<TBSyncShareViewController>();
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionDone", &TBSyncShareViewController::actionDone)));
    std::weak_ptr<TBSyncShareViewController> weak = self;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kTBSyncManagerFolderSharesUpdated, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto screen = weak.lock()) screen->sharesUpdated();
                                                         });
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = fileSystem ? fileSystem->syncFileStore() : nullptr;
    manager_ = store ? store->syncManager() : TBSyncManager::sharedPointer();
    if (folder_) shares_ = sharesOf(*manager_, *folder_);
    // A refresh already due comes after the engine's next push, with the changes made here in it.
    if (!manager_->sharesNeedRefresh()) manager_->checkFolderShares();
    QNSettingsBaseViewController::viewDidLoad();
}

void TBSyncShareViewController::reload() {
    if (manager_ && folder_) shares_ = sharesOf(*manager_, *folder_);
    reloadSections();
}

void TBSyncShareViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    setSections({subscriberSection()});
}

SettingsGUISection::Ptr TBSyncShareViewController::subscriberSection() {
    auto self = sharedSelf<TBSyncShareViewController>();
    auto section = std::make_shared<SettingsGUISection>("Subscribers");
    for (const auto& share : shares_) {
        auto row = std::make_shared<SettingsGUIItemDescription>(share->email(), descriptionForShare(*share));
        if (share->shareStatus() == TBSyncShare::ShareStatusAccepted) row->setWidth(kAcceptedDescriptionWidth);
        row->setUserInfo(share);
        row->setSelectAction(
            fnd::TargetAction(self, "actionSelectedUser:", &TBSyncShareViewController::actionSelectedUser));
        section->addItem(row);
    }
    auto add = std::make_shared<SettingsGUILabelItem>("Add People...");
    add->setSelectAction(fnd::TargetAction(self, "actionAddPeople", &TBSyncShareViewController::actionAddPeople));
    section->addItem(add);
    return section;
}

void TBSyncShareViewController::actionDone() {
    auto keep = sharedSelf<TBSyncShareViewController>();
    if (auto d = delegate()) d->tbSyncShareControllerDone();
}

void TBSyncShareViewController::actionSelectedUser(SettingsGUIItem* row) {
    if (!row) return;
    const auto* share = std::any_cast<std::shared_ptr<TBSyncShare>>(&row->userInfo());
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!share || !*share || !nav) return;
    auto member = std::make_shared<TBSyncShareUserViewController>();
    member->setUserShare(*share);
    member->setManager(manager_);
    member->setDelegate(std::static_pointer_cast<TBSyncShareUserViewControllerDelegate>(
        sharedSelf<TBSyncShareViewController>()));
    nav->pushViewController(member, true);
}

void TBSyncShareViewController::shareUserDidUpdate(const std::shared_ptr<TBSyncShare>&) { reloadSections(); }

void TBSyncShareViewController::actionAddPeople() {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!nav) return;
    auto picker = std::make_shared<svc::PeoplePicker>(svc::PeoplePicker::Kind::Email);
    picker->setTitle("Add People");
    picker->setDelegate(std::static_pointer_cast<svc::PeoplePickerDelegate>(sharedSelf<TBSyncShareViewController>()));
    picker->setDefaultSuggestions(defaultSearchResults());
    peoplePicker_ = picker;
    nav->pushViewController(picker, true);
}

std::vector<svc::PeoplePicker::Entry> TBSyncShareViewController::defaultSearchResults() const {
    std::vector<svc::PeoplePicker::Entry> entries;
    if (!manager_) return entries;
    std::set<std::string> seen;
    for (const auto& [folder, members] : manager_->folderShares())
        for (const TBSyncShare& member : members)
            if (seen.insert(member.email()).second) entries.push_back({member.email(), {}});
    return entries;
}

void TBSyncShareViewController::peoplePickerDidFinish(svc::PeoplePicker&, const std::vector<std::string>& titles) {
    if (manager_ && folder_)
        for (const std::string& address : titles) manager_->inviteUser(address, folder_->relativePath());
    reload();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->popViewControllerAnimated(true);
}
