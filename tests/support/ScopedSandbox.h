#pragma once
// A fresh sandbox (data root and iCloud root) for one test, with the standard user defaults and the
// default key-value store read afresh from it; the previous sandbox is configured again when the test ends.

#include "support/TempDir.h"

#include <string>

namespace testsupport {

class ScopedSandbox {
public:
    ScopedSandbox();
    ~ScopedSandbox();
    ScopedSandbox(const ScopedSandbox&) = delete;
    ScopedSandbox& operator=(const ScopedSandbox&) = delete;

    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string previousRoot_;
    std::string previousICloud_;
};

} // namespace testsupport
