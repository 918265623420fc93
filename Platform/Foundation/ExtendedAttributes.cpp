#include "Platform/Foundation/ExtendedAttributes.h"

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace fnd {

namespace {

bool validName(const std::string& name, FileError* error, const std::string& path) {
    // An empty name or one with a NUL would be a different attribute than the caller meant.
    if (name.empty() || name.find('\0') != std::string::npos)
        return FileError::fail(error, EINVAL, "xattr name", path);
    return true;
}

} // namespace

std::optional<Data> ExtendedAttributes::get(const std::string& path, const std::string& name,
                                            unsigned options, FileError* error) {
    if (!validName(name, error, path)) return std::nullopt;
    const std::string stored = systemName(name);
    auto read = [&](void* buffer, size_t size) {
        return (options & NoFollow) ? ::lgetxattr(path.c_str(), stored.c_str(), buffer, size)
                                    : ::getxattr(path.c_str(), stored.c_str(), buffer, size);
    };
    // Most values are short: one call into a buffer here reads them. A longer one is measured
    // first; its size can change between the two calls when another process rewrites it.
    std::uint8_t shortValue[256];
    const ssize_t got = read(shortValue, sizeof shortValue);
    if (got >= 0) return Data(shortValue, shortValue + got);
    if (errno != ERANGE) {
        FileError::fail(error, errno, "getxattr", path);
        return std::nullopt;
    }
    for (;;) {
        ssize_t size = read(nullptr, 0);
        if (size < 0) {
            FileError::fail(error, errno, "getxattr", path);
            return std::nullopt;
        }
        Data value(static_cast<size_t>(size));
        ssize_t got = read(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            FileError::fail(error, errno, "getxattr", path);
            return std::nullopt;
        }
    }
}

bool ExtendedAttributes::set(const std::string& path, const std::string& name,
                             std::span<const std::uint8_t> value, unsigned options, FileError* error) {
    if (!validName(name, error, path)) return false;
    const std::string stored = systemName(name);
    int rc = (options & NoFollow) ? ::lsetxattr(path.c_str(), stored.c_str(), value.data(), value.size(), 0)
                                  : ::setxattr(path.c_str(), stored.c_str(), value.data(), value.size(), 0);
    return rc == 0 || FileError::fail(error, errno, "setxattr", path);
}

bool ExtendedAttributes::remove(const std::string& path, const std::string& name, unsigned options,
                                FileError* error) {
    if (!validName(name, error, path)) return false;
    const std::string stored = systemName(name);
    int rc = (options & NoFollow) ? ::lremovexattr(path.c_str(), stored.c_str())
                                  : ::removexattr(path.c_str(), stored.c_str());
    return rc == 0 || FileError::fail(error, errno, "removexattr", path);
}

std::optional<std::vector<std::string>> ExtendedAttributes::listNames(const std::string& path,
                                                                      unsigned options, FileError* error) {
    auto list = [&](char* buffer, size_t size) {
        return (options & NoFollow) ? ::llistxattr(path.c_str(), buffer, size)
                                    : ::listxattr(path.c_str(), buffer, size);
    };
    // Most items carry a few short names: one call into a buffer here lists them. A longer list
    // is measured first; it can grow between the two calls when another process adds a name.
    char shortList[1024];
    std::vector<char> names;
    ssize_t got = list(shortList, sizeof shortList);
    if (got >= 0) names.assign(shortList, shortList + got);
    while (got < 0) {
        if (errno != ERANGE) {
            FileError::fail(error, errno, "listxattr", path);
            return std::nullopt;
        }
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            FileError::fail(error, errno, "listxattr", path);
            return std::nullopt;
        }
        // Asked with no room, the call would answer a size again instead of names.
        if (size == 0) break;
        names.resize(static_cast<size_t>(size));
        got = list(names.data(), names.size());
        if (got >= 0) names.resize(static_cast<size_t>(got));
    }
    std::vector<std::string> result;
    const size_t prefixLength = std::strlen(kNamespacePrefix);
    for (size_t start = 0; start < names.size();) {
        std::string name(names.data() + start);
        start += name.size() + 1;
        if (name.size() > prefixLength && name.compare(0, prefixLength, kNamespacePrefix) == 0)
            result.push_back(name.substr(prefixLength));
    }
    return result;
}

} // namespace fnd
