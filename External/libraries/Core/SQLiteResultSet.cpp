#include "External/libraries/Core/SQLiteResultSet.h"

#include <sqlite3.h>

SQLiteResultSet::SQLiteResultSet(sqlite3_stmt* statement) : statement_(statement) {
    int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        // The first column of a name wins ("select rowid,*" may name a column twice).
        if (name) columns_.emplace(name, i);
    }
}

SQLiteResultSet::~SQLiteResultSet() {
    close();
}

bool SQLiteResultSet::next() {
    if (!statement_) return false;
    onRow_ = sqlite3_step(statement_) == SQLITE_ROW;
    return onRow_;
}

void SQLiteResultSet::close() {
    if (statement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    onRow_ = false;
}

int SQLiteResultSet::columnIndex(std::string_view column) const {
    return onRow_ ? columnIndexForName(column) : -1;
}

int SQLiteResultSet::columnIndexForName(std::string_view column) const {
    auto found = columns_.find(column);
    return found == columns_.end() ? -1 : found->second;
}

bool SQLiteResultSet::columnIsNull(std::string_view column) const {
    int index = columnIndex(column);
    return index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

int SQLiteResultSet::intForColumn(std::string_view column) const { return intForColumnIndex(columnIndex(column)); }

std::int64_t SQLiteResultSet::longLongIntForColumn(std::string_view column) const {
    return longLongIntForColumnIndex(columnIndex(column));
}

double SQLiteResultSet::doubleForColumn(std::string_view column) const {
    return doubleForColumnIndex(columnIndex(column));
}

std::optional<std::string> SQLiteResultSet::stringForColumn(std::string_view column) const {
    return stringForColumnIndex(columnIndex(column));
}

int SQLiteResultSet::intForColumnIndex(int index) const {
    return index < 0 || !onRow_ ? 0 : sqlite3_column_int(statement_, index);
}

std::int64_t SQLiteResultSet::longLongIntForColumnIndex(int index) const {
    return index < 0 || !onRow_ ? 0 : sqlite3_column_int64(statement_, index);
}

double SQLiteResultSet::doubleForColumnIndex(int index) const {
    return index < 0 || !onRow_ ? 0 : sqlite3_column_double(statement_, index);
}

std::optional<std::string> SQLiteResultSet::stringForColumnIndex(int index) const {
    if (index < 0 || !onRow_) return std::nullopt;
    // Null for a NULL value (an empty text is a valid pointer): no separate look at the type.
    const auto* text = sqlite3_column_text(statement_, index);
    if (!text) return std::nullopt;
    int length = sqlite3_column_bytes(statement_, index);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

std::optional<fnd::Data> SQLiteResultSet::dataForColumn(std::string_view column) const {
    int index = columnIndex(column);
    if (index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
    int length = sqlite3_column_bytes(statement_, index);
    return fnd::Data(bytes, bytes + length);
}
