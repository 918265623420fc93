#pragma once
// The streaming client's cache of file records, one per process: what it learned about server
// videos (watched state, last position, duration, picture size, dates) and which were played
// recently. The records of the folders on screen live in maps by folder; the current streaming
// account's cache database (TBDB) answers for folders not in memory and takes every change.
//
// Without an open database, lookups of folders not in memory answer none and writes reach only the
// maps. Local files (localType 1) are never written to the database.
//
// A cached folder keeps its stored rows as they were read; a record becomes a File only when it is
// asked for as one (or an item is filed in its place), and from then on that File is the record.
// Listed items are filled straight from the rows: a folder of ten thousand videos is shown without
// ten thousand Files made and dropped beside the ones on screen.
//
// Threads: screens call it on the main thread, folder loads and duration sorts on loading queues.
// One lock covers the maps and the database connection, so those callers take turns.

#include "External/libraries/MediaItems/File.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TBAccount;
class TBDB;

class FileCacheManager {
public:
    // Record kinds (a File's type).
    static constexpr int kTypeServer = 0;
    static constexpr int kTypeLocal = 1;
    using FileList = std::vector<std::shared_ptr<File>>;
    // What fileCacheForType answers: folder key → (item path → record).
    using FolderMap = std::unordered_map<std::string, std::shared_ptr<File>>;
    using FolderCache = std::map<std::string, FolderMap>;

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
    // The maps of that type, every record as a File (0 or 1; anything else is a programming error).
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
    // One cached record: the row as read until a File is asked for or filed; then the File.
    struct Record {
        File::Row row; // without its path, which is the key
        std::shared_ptr<File> file;
    };
    // Item path → record; hashed: a listed folder of thousands of items fills each from here.
    using Records = std::unordered_map<std::string, Record>;
    // Folder key → its records; looked up by a view of an item's path, without copying it.
    using Folders = std::map<std::string, Records, std::less<>>;

    FileCacheManager() = default;
    // The folder key of a path: standardised, without its last component. A view into `path`
    // when it is standard already, else into `made`.
    static std::string_view folderKey(const std::string& path, std::string& made);
    static std::string standardised(const std::string& path);
    Folders& cacheForType(int type);
    // The records of the item's folder when it is cached, else null.
    Records* cachedFolder(const std::string& path, int type);
    // The record as a File, made from its row the first time.
    static const std::shared_ptr<File>& fileOf(const std::string& path, Record& record);

    // Recursive: a store looks its record up and files it under the same turn.
    std::recursive_mutex lock_;
    std::shared_ptr<TBDB> db_;
    std::weak_ptr<TBAccount> currentAccount_;
    Folders fileCacheTypeServer_; // folder → records
    Folders fileCacheTypeLocal_;
    // The folder cachedFolder found last: a listing is filled item after item of one folder.
    // Forgotten whenever a folder leaves its map.
    struct LastFolder {
        const Folders* cache = nullptr;
        std::string key;
        Records* records = nullptr;
    } lastFolder_;
};
