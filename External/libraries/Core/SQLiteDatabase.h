#pragma once
// A connection to one SQLite database file: open, statements with bound arguments (changes and
// queries), the error of the last statement and the last inserted row. Arguments are fnd::Value:
// null, booleans and integers, reals, text, data, and dates (bound as seconds since 1970).
//
// A connection belongs to the thread or queue of its owner and takes no lock of its own. Failures
// are reported by the results and by hadError()/lastErrorMessage(), never thrown.

#include "External/libraries/Core/SQLiteResultSet.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

class SQLiteDatabase {
public:
    explicit SQLiteDatabase(std::string path);
    virtual ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const std::string& databasePath() const { return path_; }

    // Opens the file, creating an empty database when it does not exist.
    bool open();
    bool close();
    bool isOpen() const { return db_ != nullptr; }

    // A statement that returns no rows; false when it fails.
    bool executeUpdate(std::string_view sql, const std::vector<fnd::Value>& arguments = {});
    // A query; null when it cannot be prepared or an argument cannot be bound.
    std::unique_ptr<SQLiteResultSet> executeQuery(std::string_view sql,
                                                  const std::vector<fnd::Value>& arguments = {});

    // Whether the last statement (or open) failed, and how.
    bool hadError() const { return lastErrorCode_ != 0; }
    int lastErrorCode() const { return lastErrorCode_; }
    const std::string& lastErrorMessage() const { return lastErrorMessage_; }

    std::int64_t lastInsertRowId() const;
    int changes() const;

protected:
    void setDatabasePath(std::string path) { path_ = std::move(path); }

private:
    // A prepared statement with the arguments bound; null (and the error recorded) on failure.
    struct sqlite3_stmt* prepare(std::string_view sql, const std::vector<fnd::Value>& arguments);
    void recordResult(int code);

    std::string path_;
    sqlite3* db_ = nullptr;
    int lastErrorCode_ = 0;
    std::string lastErrorMessage_;
};
