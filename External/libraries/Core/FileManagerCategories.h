#pragma once
// File dates as the local file store reports them: whole seconds, read from the file system.

#include "Platform/Foundation/Date.h"

#include <optional>
#include <string>

// The file's last modification time, truncated to the second; nothing when the path cannot be
// examined.
std::optional<fnd::Date> modificationDateForFileAtPath(const std::string& path);

// The file's creation date as fnd::FileManager keeps it (a date set on import, else the birth
// time, else the modification time), truncated to the second. Nothing when the path cannot be
// examined. Both follow a symbolic link to its file.
std::optional<fnd::Date> creationDateForFileAtPath(const std::string& path);
