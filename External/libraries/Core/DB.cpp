#include "External/libraries/Core/DB.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"

std::string DB::pathFromBundle(const std::string& fileName, bool writable) {
    auto resource = fnd::Bundle::mainBundle()->pathForResource(
        fnd::text::stringByDeletingPathExtension(fileName), fnd::text::pathExtension(fileName));
    std::string copy = fnd::Sandbox::applicationLibraryDirectory() + "/" + fileName;
    bool copyExists = fnd::FileManager::fileExists(copy);
    if (!resource && !copyExists) return {};
    // A failed copy leaves the path pointing at nothing yet: opening it makes an empty database.
    if (!copyExists && writable && resource) fnd::FileManager::copyItemForOwner(*resource, copy);
    if (writable || !resource) return copy;
    return *resource;
}

std::int32_t DB::getLastInsertIDForTable(const std::string& table) {
    auto rowid = static_cast<std::int32_t>(lastInsertRowId());
    // The name goes in as a quoted identifier, so no table name can change the statement.
    std::string quoted;
    for (char c : table)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    auto rows = executeQuery("select id from \"" + quoted + "\" where rowid = ?", {fnd::Value(rowid)});
    std::int32_t id = -1;
    if (!rows) return id;
    while (rows->next())
        id = rows->intForColumn("id");
    rows->close();
    return id;
}
