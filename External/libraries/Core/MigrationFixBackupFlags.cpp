#include "External/libraries/Core/MigrationFixBackupFlags.h"

#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"

FND_DEFINE_CLASS(MigrationFixBackupFlags, "MigrationFixBackupFlags", fnd::Object, c) {
    c.factory();
}

namespace {

// A folder itself, not a link to one: a link could lead the repair outside the vault.
bool isFolder(const std::string& path) {
    auto attributes = fnd::FileManager::attributesOfItem(path);
    return attributes && attributes->type == fnd::FileType::Directory;
}

} // namespace

bool MigrationFixBackupFlags::runMigration() {
    using fnd::FileManager;
    // The account stores keep their folders in "<Library>/Media", beside the library directory.
    std::string media =
        fnd::text::stringByDeletingLastPathComponent(fnd::Sandbox::applicationLibraryDirectory()) + "/Media";
    auto accounts = FileManager::contentsOfDirectory(media);
    if (!accounts) return true;
    for (const auto& account : *accounts) {
        std::string accountPath = media + "/" + account;
        if (!isFolder(accountPath)) continue;
        auto folders = FileManager::contentsOfDirectory(accountPath);
        if (!folders) continue;
        for (const auto& folder : *folders) {
            std::string folderPath = accountPath + "/" + folder;
            if (!isFolder(folderPath)) continue;
            auto flag = fnd::ExtendedAttributes::get(folderPath, kBackupAttribute);
            if (flag && (flag->empty() || (*flag)[0] != 1))
                fnd::ExtendedAttributes::remove(folderPath, kBackupAttribute);
        }
    }
    return true;
}
