#pragma once
// Where a test writes the pictures it takes of screens: a folder of that name next to the test
// program (in the build folder), made if needed.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace testsupport {

inline std::filesystem::path screenshotFolder(std::string_view name) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto folder = (ec ? std::filesystem::current_path() : exe.parent_path()) / name;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

} // namespace testsupport
