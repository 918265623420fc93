#pragma once
// The streaming client's cache of file records, one per process: what it learned about server
// videos (watched state, last position, duration, picture size, dates), kept per folder of the
// server in memory so that listed items can be filled from it.
//
// The records of the folders on screen live in maps by folder; the account's cache database joins
// them with the streaming account, and until one is open, lookups of folders not in memory answer
// none and writes reach only the maps.
//
// Callers use it from one thread at a time (the screens on the main thread, a duration sort on the
// thread that sorts); its maps are guarded all the same, so a sort on a loading queue cannot break
// them.

#include <map>
#include <memory>
#include <mutex>
#include <string>

class File;

class FileCacheManager {
public:
    // Record kinds (a File's type).
    static constexpr int kTypeServer = 0;
    static constexpr int kTypeLocal = 1;
    using FolderMap = std::map<std::string, std::shared_ptr<File>>; // item path → record

    static FileCacheManager& sharedInstance();

    // Starts a map for the folder (the folder's stored records go in it). "No path ?" for an empty path.
    void loadFilesForPath(const std::string& folderPath);
    void clearFilesForPath(const std::string& folderPath);
    // The record of that path and type: from the folder's map when the folder is cached (possibly
    // none), else none.
    std::shared_ptr<File> getFileForPath(const std::string& path, int type);
    // Puts the record into its folder's map when that folder is cached.
    void setFile(std::shared_ptr<File> file, const std::string& path, int type);
    // Writes the item's record (not for local files, whose localType is 1) and keeps the item as the
    // record of its path and type.
    void addOrUpdateFile(const std::shared_ptr<File>& file);
    // Fills an unpopulated item from its record: watched state, date and picture size, and its last
    // position and duration where it has none. True when filled now or before.
    bool populateFileData(File& file);

    // Empty maps.
    static void resetForTesting();

    FileCacheManager(const FileCacheManager&) = delete;
    FileCacheManager& operator=(const FileCacheManager&) = delete;

private:
    FileCacheManager() = default;
    // The folder key of a path: standardised, without its last component.
    static std::string folderKey(const std::string& path);
    static std::string standardised(const std::string& path);
    std::map<std::string, FolderMap>& fileCacheForType(int type);

    std::mutex lock_;
    std::map<std::string, FolderMap> fileCacheTypeServer_; // folder → records
    std::map<std::string, FolderMap> fileCacheTypeLocal_;
};
