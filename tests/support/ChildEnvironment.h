#pragma once
// The environment for a program a test starts: this process's, with the variables set inside it
// (fnd::environment: the addresses of the servers the test started, say) applied, as posix_spawn
// and execve take it.
#include "Platform/Foundation/Environment.h"

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ChildEnvironment {
public:
    ChildEnvironment() : entries_(fnd::environment::forChildren()) {}

    // Sets a variable for the child alone, in place of any of that name.
    void set(std::string_view name, std::string_view value) {
        const std::string prefix = std::string(name) + "=";
        std::erase_if(entries_, [&](const std::string& entry) { return entry.starts_with(prefix); });
        entries_.push_back(prefix + std::string(value));
    }

    // "NAME=value" pointers ending with a null pointer; valid while this lives and is not changed.
    char** data() {
        pointers_.clear();
        for (std::string& entry : entries_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
        return pointers_.data();
    }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

} // namespace testsupport
