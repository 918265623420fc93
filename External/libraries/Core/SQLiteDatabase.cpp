#include "External/libraries/Core/SQLiteDatabase.h"

#include <sqlite3.h>

SQLiteDatabase::SQLiteDatabase(std::string path) : path_(std::move(path)) {}

SQLiteDatabase::~SQLiteDatabase() {
    close();
}

bool SQLiteDatabase::open() {
    if (db_) return true;
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        lastErrorCode_ = code;
        lastErrorMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    lastErrorCode_ = 0;
    lastErrorMessage_.clear();
    return true;
}

bool SQLiteDatabase::close() {
    if (!db_) return true;
    // Result sets still open keep the connection until they are closed.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return true;
}

void SQLiteDatabase::recordResult(int code) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) {
        lastErrorCode_ = 0;
        lastErrorMessage_.clear();
    } else {
        lastErrorCode_ = code;
        lastErrorMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    }
}

sqlite3_stmt* SQLiteDatabase::prepare(std::string_view sql, const std::vector<fnd::Value>& arguments) {
    if (!db_) {
        lastErrorCode_ = SQLITE_MISUSE;
        lastErrorMessage_ = "the database is not open";
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        recordResult(code);
        return nullptr;
    }
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(arguments.size())) {
        sqlite3_finalize(statement);
        lastErrorCode_ = SQLITE_RANGE;
        lastErrorMessage_ = "the statement's placeholders and the arguments differ in number";
        return nullptr;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const fnd::Value& value = arguments[i];
        int index = static_cast<int>(i) + 1;
        switch (value.type()) {
        case fnd::Value::Type::Null:
            code = sqlite3_bind_null(statement, index);
            break;
        case fnd::Value::Type::Bool:
        case fnd::Value::Type::Integer:
            code = sqlite3_bind_int64(statement, index, value.integerValue());
            break;
        case fnd::Value::Type::Real:
            code = sqlite3_bind_double(statement, index, value.doubleValue());
            break;
        case fnd::Value::Type::String: {
            const std::string& text = value.stringValue();
            code = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
            break;
        }
        case fnd::Value::Type::Data: {
            const fnd::Data& bytes = *value.data();
            code = sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case fnd::Value::Type::Date:
            code = sqlite3_bind_double(statement, index, value.date()->unixSeconds());
            break;
        default:
            code = SQLITE_MISMATCH;
            break;
        }
        if (code != SQLITE_OK) {
            recordResult(code);
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    return statement;
}

bool SQLiteDatabase::executeUpdate(std::string_view sql, const std::vector<fnd::Value>& arguments) {
    sqlite3_stmt* statement = prepare(sql, arguments);
    if (!statement) return false;
    int code;
    do {
        code = sqlite3_step(statement);
    } while (code == SQLITE_ROW);
    recordResult(code);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

std::unique_ptr<SQLiteResultSet> SQLiteDatabase::executeQuery(std::string_view sql,
                                                              const std::vector<fnd::Value>& arguments) {
    sqlite3_stmt* statement = prepare(sql, arguments);
    if (!statement) return nullptr;
    recordResult(SQLITE_OK);
    return std::make_unique<SQLiteResultSet>(statement);
}

std::int64_t SQLiteDatabase::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SQLiteDatabase::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}
