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
    // The machine's physical memory in bytes (the platform's real memory available); a value set
    // for testing takes its place until cleared with none.
    static std::uint64_t physicalMemory();
    static void setPhysicalMemoryForTesting(std::optional<std::uint64_t> bytes);
};

} // namespace fnd
