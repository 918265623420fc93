#pragma once
// The rows of one query of an SQLiteDatabase, read one at a time with next(), columns by name.
// Belongs to the thread of its database; close() (or destruction) ends the statement.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

class SQLiteResultSet {
public:
    // Steps to the next row; false at the end, on an error, or once closed.
    bool next();
    void close();

    // Columns of the current row by name; a missing column or a NULL reads as 0 or none.
    bool columnIsNull(std::string_view column) const;
    int intForColumn(std::string_view column) const;
    std::int64_t longLongIntForColumn(std::string_view column) const;
    double doubleForColumn(std::string_view column) const;
    std::optional<std::string> stringForColumn(std::string_view column) const;
    std::optional<fnd::Data> dataForColumn(std::string_view column) const;

    // A column's index by name, -1 when absent; a reader of many rows looks its names up once
    // and reads each row by index. An index of -1 reads as 0 or none, as a missing name does.
    int columnIndexForName(std::string_view column) const;
    int intForColumnIndex(int index) const;
    std::int64_t longLongIntForColumnIndex(int index) const;
    double doubleForColumnIndex(int index) const;
    std::optional<std::string> stringForColumnIndex(int index) const;

    // Made by SQLiteDatabase::executeQuery, which hands over the prepared statement.
    explicit SQLiteResultSet(sqlite3_stmt* statement);
    ~SQLiteResultSet();
    SQLiteResultSet(const SQLiteResultSet&) = delete;
    SQLiteResultSet& operator=(const SQLiteResultSet&) = delete;

private:
    int columnIndex(std::string_view column) const; // -1 when absent

    sqlite3_stmt* statement_ = nullptr;
    std::map<std::string, int, std::less<>> columns_;
    bool onRow_ = false;
};
