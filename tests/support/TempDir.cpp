#include "support/TempDir.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace testsupport {

namespace {

// The program and the running test (or test suite), shortened and kept to safe characters, so
// that a folder a test leaves behind names the test that made it.
std::string owningTest() {
    std::string name = program_invocation_short_name;
    const auto* unit = testing::UnitTest::GetInstance();
    if (const auto* test = unit->current_test_info())
        name += std::string(".") + test->test_suite_name() + "." + test->name();
    else if (const auto* suite = unit->current_test_suite())
        name += std::string(".") + suite->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
    return name.substr(0, 60) + "-";
}

} // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TAMBLOR_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / ("t-" + owningTest() + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + root.string());
    path_ = pattern;
}

TempDir::~TempDir() {
    // remove_all gives up at the first entry it listed and then could not find: a file that a
    // finishing job renamed or deleted as the walk passed. What vanished is gone anyway; walk again.
    std::error_code ec;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ec.clear();
        std::filesystem::remove_all(path_, ec);
        if (ec != std::errc::no_such_file_or_directory) break;
    }
    // Something still writing here (a thread or a child the test did not stop) makes the folder
    // outlive its test; say so where the test's own output is kept.
    if (ec || std::filesystem::exists(path_))
        std::fprintf(stderr, "TempDir: %s was not removed: %s\n", path_.c_str(),
                     ec ? ec.message().c_str() : "written to again while removed");
}

} // namespace testsupport
