#pragma once
// What went wrong in a file operation: the errno value and a readable text naming the path.
// File calls take an optional FileError* and fill it only when they fail.

#include <string>

namespace fnd {

struct FileError {
    int code = 0;        // errno of the failing system call
    std::string message; // "<operation> <path>: <strerror>"

    // Fills `error` (when given) from `code` and returns false, so a failing call can end with
    // `return fail(error, errno, "open", path);`.
    static bool fail(FileError* error, int code, const char* operation, const std::string& path);
};

} // namespace fnd
