#include "External/Pellomar/PellomarData/TBDB.h"

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"

#include <chrono>

namespace {

fnd::Value text(const std::optional<std::string>& value) { return value ? fnd::Value(*value) : fnd::Value(); }

double unixDate(const std::optional<fnd::Date>& date) { return date ? date->unixSeconds() : 0.0; }

constexpr const char* kFilesForParentPath = "select rowid,* from file where path like ? || '%' and type = ?";

} // namespace

void TBDB::addFile(File& file) {
    const fnd::Size size = file.videoSize();
    executeUpdate("insert into file (path, title, watched, duration, lastPosition, date, type, localPath, bytes, "
                  "width, height) values (?,?,?,?,?,?,?,?,?,?,?)",
                  {fnd::Value(file.absolutePath()), text(file.name()), fnd::Value(file.watched()),
                   fnd::Value(file.duration()), fnd::Value(file.lastPosition()), fnd::Value(unixDate(file.date())),
                   fnd::Value(file.type()), text(file.localPath()), fnd::Value(std::int64_t(file.totalBytes())),
                   fnd::Value(size.width), fnd::Value(size.height)});
    file.setIdentifier(getLastInsertIDForTable("file"));
}

void TBDB::updateFile(const File& file) {
    const fnd::Size size = file.videoSize();
    executeUpdate("update file set watched = ? , title = ?, duration = ?, lastPosition = ?, date = ?, localPath = ?, "
                  "bytes = ?, width = ?, height = ? where path = ? and type = ?",
                  {fnd::Value(file.watched()), text(file.name()), fnd::Value(file.duration()),
                   fnd::Value(file.lastPosition()), fnd::Value(unixDate(file.date())), text(file.localPath()),
                   fnd::Value(std::int64_t(file.totalBytes())), fnd::Value(size.width), fnd::Value(size.height),
                   fnd::Value(file.absolutePath()), fnd::Value(file.type())});
    (void)checkError();
}

void TBDB::rowsFromQuery(const char* sql, const std::vector<fnd::Value>& arguments,
                         const std::function<void(File::Row&&)>& take) {
    if (auto rows = executeQuery(sql, arguments)) {
        const File::Columns columns(*rows);
        while (rows->next())
            take(File::Row(*rows, columns));
        rows->close();
    }
    (void)checkError();
}

std::vector<std::shared_ptr<File>> TBDB::filesFromQuery(const char* sql,
                                                        const std::vector<fnd::Value>& arguments) {
    std::vector<std::shared_ptr<File>> files;
    rowsFromQuery(sql, arguments,
                  [&](File::Row&& row) { files.push_back(std::make_shared<File>(std::move(row))); });
    return files;
}

std::vector<std::shared_ptr<File>> TBDB::filesForType(std::int32_t type) {
    return filesFromQuery("select rowid,* from file where type = ?", {fnd::Value(type)});
}

std::vector<std::shared_ptr<File>> TBDB::filesForParentPath(const std::string& path, std::int32_t type) {
    return filesFromQuery(kFilesForParentPath, {fnd::Value(path), fnd::Value(type)});
}

void TBDB::rowsForParentPath(const std::string& path, std::int32_t type,
                             const std::function<void(File::Row&&)>& take) {
    rowsFromQuery(kFilesForParentPath, {fnd::Value(path), fnd::Value(type)}, take);
}

void TBDB::clearFile(const File& file) {
    executeUpdate("delete from file where path = ? and type = ?", {fnd::Value(file.absolutePath()), fnd::Value(file.type())});
}

std::shared_ptr<File> TBDB::getFileForPath(const std::string& path, std::int32_t type) {
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<File> file;
    if (auto rows = executeQuery("select rowid,* from file where path = ? and type = ?", {fnd::Value(path), fnd::Value(type)})) {
        if (rows->next()) file = std::make_shared<File>(*rows);
        rows->close();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    FND_LOG_DEBUG("TBDB", "getFileForPath %s %f", path.c_str(), elapsed.count());
    return file;
}

void TBDB::addFileToHistory(const File& file) {
    executeUpdate("insert into history (file_id, date) values(?, ?)",
                  {fnd::Value(file.identifier()), fnd::Value(fnd::Date::now().unixSeconds())});
}

void TBDB::clearFileFromHistory(const File& file) {
    executeUpdate("delete from history where file_id in (select id from file where path = ?)",
                  {fnd::Value(file.absolutePath())});
}

void TBDB::clearHistory() { executeUpdate("delete from history"); }

std::vector<std::shared_ptr<File>> TBDB::history() {
    std::vector<std::shared_ptr<File>> files;
    if (auto rows = executeQuery("select file.rowid,file.*, history.date history_date from file, history where "
                                 "history.file_id = file.id")) {
        while (rows->next()) {
            auto file = std::make_shared<File>(*rows);
            file->setPopulated(true);
            file->setDate(fnd::Date::fromUnix(rows->doubleForColumn("history_date")));
            files.push_back(std::move(file));
        }
        rows->close();
    }
    (void)checkError();
    return files;
}
