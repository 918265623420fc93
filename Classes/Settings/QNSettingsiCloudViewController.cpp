#include "Classes/Settings/QNSettingsiCloudViewController.h"

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UbiquityContainer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

FND_DEFINE_CLASS(QNSettingsiCloudViewController, "QNSettingsiCloudViewController", SettingsViewController, c) {
    c.factory();
}

namespace fs = std::filesystem;

namespace {

QNSettings& settings() { return QNSettings::sharedInstance(); }

bool isDownloaded(const std::string& path) {
    return fnd::UbiquityContainer::ubiquitousItemIsDownloaded(fnd::URL::fileURLWithPath(path)).value_or(true);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Everything below the folder as (path relative to it, is a folder), each folder before its
// contents; symbolic links are listed, never followed. Listed whole first, so moves and removals
// do not disturb the walk.
std::vector<std::pair<std::string, bool>> itemsBelow(const std::string& root) {
    std::vector<std::pair<std::string, bool>> items;
    if (auto walk = fnd::FileManager::enumerator(root))
        while (auto relative = walk->next())
            items.emplace_back(std::move(*relative), walk->entryType() == fnd::FileType::Directory);
    return items;
}

} // namespace

QNSettingsiCloudViewController::QNSettingsiCloudViewController(ui::TableViewStyle style)
    : SettingsViewController(style) {}

QNSettingsiCloudViewController::~QNSettingsiCloudViewController() = default;

void QNSettingsiCloudViewController::loadSections() {
    SettingsViewController::loadSections();
    setSections({enableSection(), directLinksSection()});
}

SettingsGUISection::Ptr QNSettingsiCloudViewController::enableSection() {
    auto section = std::make_shared<SettingsGUISection>("iCloud");
    section->setFooter("iCloudFooterText");
    auto toggle = std::make_shared<SettingsGUIItemSwitch>("Enabled", settings().iCloudEnabled());
    toggle->setItemChanged(fnd::TargetAction(sharedSelf<QNSettingsiCloudViewController>(), "actioniCloudChanged:",
                                             &QNSettingsiCloudViewController::actioniCloudChanged));
    section->addItem(toggle);
    return section;
}

SettingsGUISection::Ptr QNSettingsiCloudViewController::directLinksSection() {
    const std::string footer = "When sharing iCloud items via Email or Twitter a link can be provided to the item "
                               "instead of needing to upload the file directly.";
    auto section = std::make_shared<SettingsGUISection>("Sharing");
    section->setFooter(footer);
    SettingsGUIItemList::Items choices;
    choices.push_back(SettingsListItem::itemWithTitle("No", std::int32_t(0)));
    choices.push_back(SettingsListItem::itemWithTitle("Yes", std::int32_t(1)));
    auto links = std::make_shared<SettingsGUIItemList>("Prefer Direct Links", std::move(choices));
    links->setFooterText(footer);
    links->setSelectedKey(settings().general()->preferDirectLinksWhenSharing() ? 1 : 0);
    links->setItemChanged(fnd::TargetAction(sharedSelf<QNSettingsiCloudViewController>(),
                                            "actionDirectLinksWhenSharing:",
                                            &QNSettingsiCloudViewController::actionDirectLinksWhenSharing));
    section->addItem(links);
    return section;
}

void QNSettingsiCloudViewController::actionDirectLinksWhenSharing(SettingsGUIItemList* item) {
    if (!item || !item->selectedItem()) return;
    settings().general()->setPreferDirectLinksWhenSharing(item->selectedItem()->key() != 0);
    settings().save();
}

// Turning on -----------------------------------------------------------------------------------

void QNSettingsiCloudViewController::actioniCloudChanged(SettingsGUIItemSwitch* item) {
    if (!item) return;
    auto self = sharedSelf<QNSettingsiCloudViewController>();
    if (item->on()) {
        if (!settings().iCloudEnabled()) enableCloud();
        return;
    }
    if (!settings().iCloudEnabled()) return;
    MessageAlert::showMessage(fnd::localized("iCloudDisableMessage"), fnd::localized("iCloud Sync"),
                              fnd::localized("Disable"), fnd::localized("Cancel"),
                              fnd::TargetAction(self, "disableCloudSync", &QNSettingsiCloudViewController::disableCloudSync));
    // iCloud stays on until the owner confirms.
    settings().setICloudEnabled(true);
    reloadSections();
}

void QNSettingsiCloudViewController::enableCloud() {
    auto& root = settings();
    auto cloud = root.iCloudSyncSecurity();
    if (cloud && !cloud->accounts().empty()) {
        root.forceLoadCloudSecurity();
        cloud = root.iCloudSyncSecurity();
        if (cloud && !checkLocalAccounts(*root.security(), *cloud)) {
            root.setICloudEnabled(false);
            reloadSections();
            return;
        }
    }
    root.setICloudEnabled(true, true);
    reloadSections();
}

bool QNSettingsiCloudViewController::checkLocalAccounts(const QNSettingsSecurity& local,
                                                        const QNSettingsSecurity& cloud) {
    const bool cloudOnly = std::any_of(cloud.accounts().begin(), cloud.accounts().end(), [&](const auto& account) {
        return !local.accountWithID(account->identifier());
    });
    if (!cloudOnly) return true;
    MessageAlert::showMessage(fnd::localized("iCloudLocalAccountDeletionMessage"), fnd::localized("iCloud Sync"),
                              fnd::localized("Enable"), fnd::localized("Cancel"),
                              fnd::TargetAction(sharedSelf<QNSettingsiCloudViewController>(),
                                                "confirmDeleteCloudAccounts",
                                                &QNSettingsiCloudViewController::confirmDeleteCloudAccounts));
    return false;
}

void QNSettingsiCloudViewController::confirmDeleteCloudAccounts() {
    settings().setICloudEnabled(true, true);
    reloadSections();
}

// Turning off ----------------------------------------------------------------------------------

void QNSettingsiCloudViewController::disableCloudSync() {
    if (checkCloudFilesWithMove(false)) {
        confirmDisableCloudSync();
        return;
    }
    MessageAlert::showMessage(fnd::localized("iCloudDisableNonDownloadedFilesMessage"), fnd::localized("iCloud Sync"),
                              fnd::localized("Disable"), fnd::localized("Cancel"),
                              fnd::TargetAction(sharedSelf<QNSettingsiCloudViewController>(), "confirmDisableCloudSync",
                                                &QNSettingsiCloudViewController::confirmDisableCloudSync));
}

void QNSettingsiCloudViewController::confirmDisableCloudSync() {
    ActivityMessage::currentMessage()->displayActivity(fnd::localized("Disabling"));
    std::weak_ptr<QNSettingsiCloudViewController> weak = sharedSelf<QNSettingsiCloudViewController>();
    fnd::DispatchQueue::main()->after(kDisableDelay, [weak] {
        if (auto self = weak.lock()) self->_disableCloudSync();
    });
}

void QNSettingsiCloudViewController::_disableCloudSync() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = fileSystem ? fileSystem->cloudFileStore() : nullptr;
    if (store) {
        store->stopListening();
        checkCloudFilesWithMove(true);
        if (store->ubiquityContainerURL()) {
            const std::string root = store->ubiquityContainerURL()->path();
            store->bulkWriteProtectionForBlock([&root] {
                // Backwards, each folder's contents come before the folder: files never
                // downloaded go, then the folders left empty.
                const auto items = itemsBelow(root);
                for (auto item = items.rbegin(); item != items.rend(); ++item) {
                    const std::string path = root + "/" + item->first;
                    std::error_code ignored;
                    if (item->second) {
                        if (fs::is_empty(path, ignored)) fs::remove(path, ignored);
                    } else if (!isDownloaded(path)) {
                        fs::remove(path, ignored);
                    }
                }
            });
        }
    }
    if (fileSystem) fileSystem->reloadRootFolders();
    ActivityMessage::currentMessage()->displayCompleted(fnd::localized("Disabled"));
    settings().setICloudEnabled(false);
    settings().save();
    reloadSections();
}

std::string QNSettingsiCloudViewController::freeName(const std::string& folder, const std::string& name,
                                                     bool isDirectory) {
    if (!exists(folder + "/" + name)) return name;
    const fs::path path(name);
    const std::string stem = isDirectory ? name : path.stem().string();
    const std::string extension = isDirectory ? std::string() : path.extension().string();
    for (int n = 1;; ++n) {
        std::string candidate = stem + " " + std::to_string(n) + extension;
        if (!exists(folder + "/" + candidate)) return candidate;
    }
}

bool QNSettingsiCloudViewController::checkCloudFilesWithMove(bool move) {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = fileSystem ? fileSystem->cloudFileStore() : nullptr;
    if (!store || !store->ubiquityContainerURL()) return true;
    const std::string root = store->ubiquityContainerURL()->path();
    auto library = std::dynamic_pointer_cast<FileStore>(fileSystem->libraryFileStore());
    const std::string destinationRoot = library ? library->fsPath() : std::string();
    if (move && destinationRoot.empty()) return checkCloudFilesWithMove(false);

    bool allDownloaded = true;
    std::map<std::string, std::string> topNames; // top-level item → its name in the library
    for (const auto& [relative, isDirectory] : itemsBelow(root)) {
        const std::string path = root + "/" + relative;
        const auto slash = relative.find('/');
        const std::string top = relative.substr(0, slash);
        if (!isDirectory && !isDownloaded(path)) {
            allDownloaded = false;
            continue;
        }
        if (!move) continue;
        auto named = topNames.find(top);
        if (named == topNames.end()) {
            const bool topIsDirectory = slash != std::string::npos || isDirectory;
            named = topNames.emplace(top, freeName(destinationRoot, kMovedPrefix + top, topIsDirectory)).first;
        }
        const std::string destination =
            destinationRoot + "/" + named->second + (slash == std::string::npos ? "" : relative.substr(slash));
        if (isDirectory) {
            std::error_code ignored;
            fs::create_directories(destination, ignored);
            continue;
        }
        std::error_code ignored;
        fs::create_directories(fs::path(destination).parent_path(), ignored);
        // A failed move leaves the file in iCloud, where the clean-up keeps it.
        fnd::UbiquityContainer::setUbiquitous(false, fnd::URL::fileURLWithPath(path),
                                              fnd::URL::fileURLWithPath(destination));
    }
    return allDownloaded;
}
