#pragma once
// A SQLite database that starts from a template shipped among the application's resources.
// Opened writable it works on a private copy of the template in the application's library folder,
// made the first time and never replaced afterwards (so a newer template does not reach installed
// copies); opened read-only it works on the resource itself. Derived databases (the browser's
// history, the streaming cache) add their statements and use the two helpers after them.

#include "External/libraries/Core/SQLiteDatabase.h"

#include <cstdint>
#include <memory>
#include <string>

class DB : public SQLiteDatabase {
public:
    // A connection on a database file of the caller's choosing; not yet open.
    explicit DB(std::string path) : SQLiteDatabase(std::move(path)) {}

    // A connection (of T, a DB) on the template named `fileName` ("browser.db"): on the copy in the
    // library folder when `writable` (copying the template there first when there is no copy),
    // else on the resource (or on the copy when the resource is missing). Not yet open. Null when
    // neither the template nor a copy exists.
    template <class T = DB>
    static std::shared_ptr<T> createFromBundle(const std::string& fileName, bool writable) {
        auto path = pathFromBundle(fileName, writable);
        if (path.empty()) return nullptr;
        return std::make_shared<T>(std::move(path));
    }
    // The path such a connection uses, after the copy; empty when there is neither.
    static std::string pathFromBundle(const std::string& fileName, bool writable);

    // Whether the last statement failed.
    bool checkError() const { return hadError(); }
    // The "id" column of the row this connection inserted last into `table`; -1 when that row is
    // not in the table.
    std::int32_t getLastInsertIDForTable(const std::string& table);
};
