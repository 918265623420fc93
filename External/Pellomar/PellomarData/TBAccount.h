#pragma once
// A streaming account: the name of its cache database of server files and the server folders it
// does not want listed. So far what the server requests read; the rest comes with the account's
// database and settings.
//
// Set up on the main thread; read from request threads afterwards.

#include "External/Pellomar/PellomarData/File.h"

#include <memory>
#include <optional>
#include <string>

class TBAccount {
public:
    // Base name of the cache database: 32 lower-case hexadecimal digits; none until made.
    const std::optional<std::string>& databaseFile() const { return databaseFile_; }
    void setDatabaseFile(std::optional<std::string> name) { databaseFile_ = std::move(name); }
    // Compared by filename only; none while the account hides nothing.
    const std::shared_ptr<File::FileList>& hiddenFolders() const { return hiddenFolders_; }
    void setHiddenFolders(std::shared_ptr<File::FileList> folders) { hiddenFolders_ = std::move(folders); }

private:
    std::optional<std::string> databaseFile_;
    std::shared_ptr<File::FileList> hiddenFolders_;
};
