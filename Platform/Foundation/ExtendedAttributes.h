#pragma once
// Extended attributes of files, as the platform offers them, over Linux's user namespace.
//
// Callers name attributes as the platform does ("com.apple.MobileBackup", "creationdate",
// "K_CLASS"); on disk every name is stored as "user." + name, because unprivileged processes may
// only write that namespace. listNames() strips the prefix again and skips other namespaces, so a
// name round-trips unchanged. Values are raw bytes; the byte formats belong to the callers.
//
// The file system must support user attributes (ext4, xfs, btrfs; tmpfs only on recent kernels).
// Linux refuses user attributes on symbolic links themselves, so the NoFollow forms fail there
// with EPERM, which callers see as "no attribute".
//
// Every call is thread-safe and never throws; failures return false or nullopt and fill `error`.

#include "Platform/Foundation/FileError.h"
#include "Platform/Foundation/Value.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fnd {

class ExtendedAttributes {
public:
    enum Options : unsigned {
        None = 0,
        NoFollow = 1, // act on a symbolic link itself, not on what it points to
    };

    static constexpr const char* kNamespacePrefix = "user.";

    // The stored name of a platform name ("creationdate" → "user.creationdate").
    static std::string systemName(const std::string& name) { return kNamespacePrefix + name; }

    // The value, or nullopt when it is absent (error->code ENODATA) or cannot be read.
    static std::optional<Data> get(const std::string& path, const std::string& name, unsigned options = None,
                                   FileError* error = nullptr);
    // Creates or replaces the attribute (no flags, as the platform's callers write them).
    static bool set(const std::string& path, const std::string& name, std::span<const std::uint8_t> value,
                    unsigned options = None, FileError* error = nullptr);
    static bool remove(const std::string& path, const std::string& name, unsigned options = None,
                       FileError* error = nullptr);
    // Platform names of the item's user attributes, in the order the file system keeps them.
    static std::optional<std::vector<std::string>> listNames(const std::string& path, unsigned options = None,
                                                             FileError* error = nullptr);
};

} // namespace fnd
