#pragma once
// The host's memory in the platform's page terms. Linux has no wired/active/inactive page
// counters of the same meaning, so /proc/meminfo is mapped: free = MemFree, active = Active,
// inactive = Inactive, wired = everything else the kernel holds, so that the four add up to
// MemTotal. Thread-safe.

#include <cstdint>
#include <optional>

namespace fnd {

struct VMStatistics {
    std::uint64_t pageSize = 0; // bytes
    std::uint64_t freePages = 0;
    std::uint64_t activePages = 0;
    std::uint64_t inactivePages = 0;
    std::uint64_t wiredPages = 0;
};

class HostStatistics {
public:
    // Nothing when /proc/meminfo cannot be read.
    static std::optional<VMStatistics> vmStatistics();
};

} // namespace fnd
