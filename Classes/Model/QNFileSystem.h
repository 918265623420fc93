#pragma once
// An account's file system: its stores, the change lock that store-change processing and imports
// share, and the classification of store paths into vault items.
//
// This is the part the vault items lean on; the root-folder lists, change processing and moves
// between stores belong here too and are added with the accounts.
//
// The change lock is not recursive: whoever holds it must not call anything that takes it again.
// Threads: any; the stores and the current file system are set before use and then only read.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class FileStoreProtocol;

class QNFileSystem {
public:
    // Codes of typeOfFile().
    enum FileType : std::int32_t {
        FileTypePhoto = 0,
        FileTypeVideo = 1,
        FileTypeVideoLink = 2,
        FileTypeFolder = 3, // no extension
        FileTypeOther = 4,  // any other extension: not shown
    };

    QNFileSystem(std::shared_ptr<FileStoreProtocol> libraryFileStore,
                 std::shared_ptr<FileStoreProtocol> cacheFileStore);

    // The logged-in account's file system; null without one. The settings root sets it when an
    // account logs in.
    static std::shared_ptr<QNFileSystem> currentAccountFileSystem();
    static void setCurrentAccountFileSystem(std::shared_ptr<QNFileSystem> fileSystem);

    // By the lower-cased extension of the path: photo, video, then video-link lists; a name
    // without extension is a folder unless it begins with "Picture Import" (a photo).
    static FileType typeOfFile(std::string_view path);

    const std::shared_ptr<FileStoreProtocol>& libraryFileStore() const { return libraryFileStore_; }
    const std::shared_ptr<FileStoreProtocol>& cacheFileStore() const { return cacheFileStore_; }
    // The store of this account that holds the absolute path; null when none does.
    std::shared_ptr<FileStoreProtocol> fileStoreForFilePath(const std::string& path) const;

    void lockChangeProcess() { changeLock_.lock(); }
    void unlockChangeProcess() { changeLock_.unlock(); }

    // Rebuilds the root folder lists; they arrive with the accounts' folder lists, so there is
    // nothing to rebuild yet.
    void reloadRootFolders() {}

private:
    std::shared_ptr<FileStoreProtocol> libraryFileStore_;
    std::shared_ptr<FileStoreProtocol> cacheFileStore_;
    std::mutex changeLock_;
};

// Holds the current account file system's change lock for a scope (nothing without one).
class ChangeProcessLock {
public:
    ChangeProcessLock();
    ~ChangeProcessLock();
    ChangeProcessLock(const ChangeProcessLock&) = delete;
    ChangeProcessLock& operator=(const ChangeProcessLock&) = delete;

private:
    std::shared_ptr<QNFileSystem> fileSystem_;
};
