#pragma once
// The cache database of one streaming account: what the client learned about the server's files
// (table "file": path, title, watched, duration, lastPosition, date, type, localPath, bytes,
// width, height, with id the rowid) and which of them were played (table "history": file_id,
// date). A file is identified by (path, type), type 0 a server file and 1 a local one; the
// statements do not enforce it, the cache updates a row when one exists and inserts otherwise.
//
// Times, positions and dates are bound as doubles (seconds; dates since 1970), so they read back
// exactly; rows written with single precision by earlier versions read the same as before.
//
// Failures are not reported: a failed query gives an empty list or none, a failed insert leaves
// the file's identifier at -1, updates and deletes fail silently. Nothing here replaces the file.
//
// No lock of its own: used only through FileCacheManager, which serialises its callers.

#include "External/libraries/Core/DB.h"
#include "External/libraries/MediaItems/File.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBDB : public DB {
public:
    using FileList = std::vector<std::shared_ptr<File>>;

    explicit TBDB(std::string path) : DB(std::move(path)) {}

    // Inserts the file's row and sets its identifier to the new row's id (-1 when that failed).
    void addFile(File& file);
    // Rewrites the row(s) of the file's path and type.
    void updateFile(const File& file);
    std::vector<std::shared_ptr<File>> filesForType(std::int32_t type);
    // A prefix match through LIKE: the path itself and every descendant, ASCII case ignored, "%"
    // and "_" in the path acting as wildcards.
    std::vector<std::shared_ptr<File>> filesForParentPath(const std::string& path, std::int32_t type);
    // The same rows as read, each handed over in turn, no File made of them.
    void rowsForParentPath(const std::string& path, std::int32_t type,
                           const std::function<void(File::Row&&)>& take);
    void clearFile(const File& file);
    // The first row of that path and type, or none.
    std::shared_ptr<File> getFileForPath(const std::string& path, std::int32_t type);

    void addFileToHistory(const File& file);
    // The history rows of every file row of the path, whatever its type.
    void clearFileFromHistory(const File& file);
    void clearHistory();
    // One populated item per history row whose file row still exists, dated by the play.
    std::vector<std::shared_ptr<File>> history();

private:
    std::vector<std::shared_ptr<File>> filesFromQuery(const char* sql, const std::vector<fnd::Value>& arguments);
    void rowsFromQuery(const char* sql, const std::vector<fnd::Value>& arguments,
                       const std::function<void(File::Row&&)>& take);
};
