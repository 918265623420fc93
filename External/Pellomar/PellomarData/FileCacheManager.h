#pragma once
// The streaming client's cache of file records, one per process: what it learned about server
// videos (watched state, last position, duration, picture size, dates) and which were played
// recently. The records of the folders on screen live in maps by folder; the current streaming
// account's cache database (TBDB) answers for folders not in memory and takes every change.
//
// Without an open database, lookups of folders not in memory answer none and writes reach only the
// maps. Local files (localType 1) are never written to the database.
//
// Threads: screens call it on the main thread, folder loads and duration sorts on loading queues.
// One lock covers the maps and the database connection, so those callers take turns.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class File;
class TBAccount;
class TBDB;

class FileCacheManager {
public:
    // Record kinds (a File's type).
    static constexpr int kTypeServer = 0;
    static constexpr int kTypeLocal = 1;
    // Item path → record; hashed: a listed folder of thousands of items fills each from here.
    using FolderMap = std::unordered_map<std::string, std::shared_ptr<File>>;
    using FileList = std::vector<std::shared_ptr<File>>;
    // Folder key → its records; looked up by a view of an item's path, without copying it.
    using FolderCache = std::map<std::string, FolderMap, std::less<>>;

    static FileCacheManager& sharedInstance();

    // Opens the account's database; the same account again keeps the open one, another closes it
    // first. The maps stay as they are.
    void loadDatabaseForAccount(const std::shared_ptr<TBAccount>& account);
    std::shared_ptr<TBDB> db();

    // Caches the folder's stored records (the LIKE prefix match of its path), replacing its map.
    // "No path ?" for an empty path.
    void loadFilesForPath(const std::string& folderPath);
    void clearFilesForPath(const std::string& folderPath);
    // The record of that path and type: from the folder's map when the folder is cached (possibly
    // none, the database is not asked), else from the database.
    std::shared_ptr<File> getFileForPath(const std::string& path, int type);
    // Puts the record into its folder's map when that folder is cached.
    void setFile(std::shared_ptr<File> file, const std::string& path, int type);
    // A copy of the maps of that type (0 or 1; anything else is a programming error).
    FolderCache fileCacheForType(int type);
    // Writes the item's record (updating the stored row of its path and type, else adding one) and
    // keeps the item as the record in its folder's map.
    void addOrUpdateFile(const std::shared_ptr<File>& file);
    // Fills an unpopulated item from its record: row id (when it has none), watched state, date and
    // picture size, and its last position and duration where it has none. True when filled now or before.
    bool populateFileData(File& file);

    // Moves the item's record to the newest place of the history (adding the record first when the
    // item has none).
    void addToHistory(const std::shared_ptr<File>& file);
    void clearFileFromHistory(const File& file);
    void clearAllFilesFromHistory();
    // The played records, each once, oldest play first, dated by the play.
    FileList history();
    void clearFile(const File& file);
    // Whether a local record of the item's absolute path is stored.
    bool localFileExists(const File& file);
    // The stored records of a type; for type 1 with `includeDocumentsDir`, first the videos lying in
    // the file-sharing folder (by File's extensions, compared as written), which are not stored.
    FileList filesForType(int type, bool includeDocumentsDir = true);

    // Empty maps and no database.
    static void resetForTesting();

    FileCacheManager(const FileCacheManager&) = delete;
    FileCacheManager& operator=(const FileCacheManager&) = delete;

private:
    FileCacheManager() = default;
    // The folder key of a path: standardised, without its last component. A view into `path`
    // when it is standard already, else into `made`.
    static std::string_view folderKey(const std::string& path, std::string& made);
    static std::string standardised(const std::string& path);
    FolderCache& cacheForType(int type);

    // Recursive: a store looks its record up and files it under the same turn.
    std::recursive_mutex lock_;
    std::shared_ptr<TBDB> db_;
    std::weak_ptr<TBAccount> currentAccount_;
    FolderCache fileCacheTypeServer_; // folder → records
    FolderCache fileCacheTypeLocal_;
};
