// Full folder trees of the account file system, one per store kind.

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"

// --- Trees -------------------------------------------------------------------------------------------------

void QNFileSystem::loadFullFolderHierarchy() {
    loadFullFolderHierarchyForFileStore(libraryFileStore_);
    loadFullFolderHierarchyForFileStore(cloudFileStore());
}

void QNFileSystem::loadFullFolderHierarchyForFileStore(const StorePtr& store) {
    const StoreKind kind = kindOf(store.get());
    FolderList roots;
    {
        std::lock_guard guard(stateLock_);
        roots = listFor(kind).value_or(FolderList());
    }
    FolderList tree;
    for (const auto& root : roots) {
        auto rootStore = root->fileStore();
        if (!rootStore) continue;
        // A root folder deleted since the list was made is left out, never made again.
        const std::string path = root->relativePath();
        if (!rootStore->isDirectory(path)) continue;
        auto folder = std::make_shared<Folder>(path, rootStore, cacheFileStore_);
        folder->loadSubFolders();
        tree.push_back(std::move(folder));
    }
    std::lock_guard guard(stateLock_);
    treeFor(kind) = std::move(tree);
}

std::optional<QNFileSystem::FolderList> QNFileSystem::localFullFolderHierarchy() const {
    std::lock_guard guard(stateLock_);
    return lists_.localTree;
}
std::optional<QNFileSystem::FolderList> QNFileSystem::cloudFullFolderHierarchy() const {
    std::lock_guard guard(stateLock_);
    return lists_.cloudTree;
}
std::optional<QNFileSystem::FolderList> QNFileSystem::tbsyncFullFolderHierarchy() const {
    std::lock_guard guard(stateLock_);
    return lists_.tbsyncTree;
}
void QNFileSystem::setLocalFullFolderHierarchy(std::optional<FolderList> tree) {
    std::lock_guard guard(stateLock_);
    lists_.localTree = std::move(tree);
}
void QNFileSystem::setCloudFullFolderHierarchy(std::optional<FolderList> tree) {
    std::lock_guard guard(stateLock_);
    lists_.cloudTree = std::move(tree);
}
void QNFileSystem::setTbsyncFullFolderHierarchy(std::optional<FolderList> tree) {
    std::lock_guard guard(stateLock_);
    lists_.tbsyncTree = std::move(tree);
}
