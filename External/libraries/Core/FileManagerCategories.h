#pragma once
// File dates as the local file store reports them: whole seconds, read from the file system.

#include "Platform/Foundation/Date.h"

#include <optional>
#include <string>

// The file's last modification time, truncated to the second; nothing when the path cannot be
// examined.
std::optional<fnd::Date> modificationDateForFileAtPath(const std::string& path);

// The file's creation time, truncated to the second: the birth time the file system records, or
// the modification time where it records none. Nothing when the path cannot be examined.
std::optional<fnd::Date> creationDateForFileAtPath(const std::string& path);
