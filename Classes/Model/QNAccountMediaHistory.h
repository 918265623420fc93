#pragma once
// One recently viewed list of an account: the media the user played last, oldest first, at most
// 25. An account keeps three: "local" (items of the library store), "cloud" (items of the iCloud
// store) and "streaming" (files streamed from a server).
//
// Storage: the list object itself archives only "historyType" (inside the account's archive).
// The entries are a keyed archive of the entry array, in "<library store>/history-<type>.plist"
// for "local" and "streaming", and under "iCloudHistory" in the iCloud key-value store for
// "cloud". Entries read back take their stores from the list's file system.
//
// An entry is dropped when its vault item is deleted ("kDeletedFile"); entries whose files went
// away otherwise stay until they fall off the end.
//
// Threads: the players and screens call it on the main thread, deletions arrive on whichever
// thread deleted the item; the entry list is guarded, and readers get a snapshot.

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MediaFile;
class QNFileSystem;

class QNAccountMediaHistory : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    using Entries = std::vector<std::shared_ptr<File>>;

    static constexpr std::size_t kMaximumLength = 25;
    static constexpr const char* kTypeLocal = "local";
    static constexpr const char* kTypeCloud = "cloud";
    static constexpr const char* kTypeStreaming = "streaming";
    // Key of the "cloud" list in the iCloud key-value store.
    static constexpr const char* kCloudHistoryKey = "iCloudHistory";
    // Classes an entry archive may hold.
    static const fnd::Coder::ClassList& entryClasses();

    // An empty list of no type yet.
    QNAccountMediaHistory();
    // Reads "historyType"; the entries are read by load().
    explicit QNAccountMediaHistory(fnd::Coder& coder);
    ~QNAccountMediaHistory() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Reads the entries from storage the first time; later calls do nothing. Missing or unreadable
    // storage reads as an empty list.
    void load();
    // Writes the whole list to its storage; false when that failed (the stored list stays as it
    // was, this one keeps its entries).
    bool save();
    // Records the item as the newest entry: an entry for the same item moves to the end (and is
    // kept instead of the new object); past 25 entries the oldest goes. Saves.
    void addToHistory(const std::shared_ptr<File>& item);
    // Empties the list, and so the stored one.
    void clear();
    // Drops the first entry for the deleted item and saves; nothing (no save) without one.
    void deletedMediaFile(const MediaFile& item);

    // "<library store root>/history-<type>.plist"; empty without a file system.
    std::string historyPath() const;

    std::shared_ptr<QNFileSystem> fileSystem() const;
    void setFileSystem(std::shared_ptr<QNFileSystem> fileSystem);
    Entries files() const;
    void setFiles(Entries files);
    bool hasLoaded() const;
    void setHasLoaded(bool loaded);
    std::string historyType() const;
    void setHistoryType(std::string type);

private:
    void observeDeletions();
    bool saveLocked();

    mutable std::mutex lock_;
    std::shared_ptr<QNFileSystem> fileSystem_;
    Entries files_;
    bool hasLoaded_ = false;
    std::string historyType_;
    fnd::ObserverToken deletionObserver_ = 0;
};
