#include "Platform/Foundation/FileError.h"

#include <cstring>

namespace fnd {

bool FileError::fail(FileError* error, int code, const char* operation, const std::string& path) {
    if (error) {
        error->code = code;
        error->message = std::string(operation) + " " + path + ": " + std::strerror(code);
    }
    return false;
}

} // namespace fnd
