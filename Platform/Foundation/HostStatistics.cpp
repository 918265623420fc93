#include "Platform/Foundation/HostStatistics.h"

#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fnd {

std::optional<VMStatistics> HostStatistics::vmStatistics() {
    std::ifstream file("/proc/meminfo");
    if (!file) return std::nullopt;
    std::map<std::string, std::uint64_t> kilobytes; // "MemTotal:  16303212 kB"
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t value = 0;
        if (fields >> key >> value && !key.empty() && key.back() == ':')
            kilobytes[key.substr(0, key.size() - 1)] = value;
    }
    for (const char* needed : {"MemTotal", "MemFree", "Active", "Inactive"})
        if (!kilobytes.count(needed)) return std::nullopt;

    VMStatistics stats;
    long page = ::sysconf(_SC_PAGESIZE);
    stats.pageSize = page > 0 ? static_cast<std::uint64_t>(page) : 4096;
    auto pages = [&](std::uint64_t kb) { return kb * 1024 / stats.pageSize; };
    const std::uint64_t total = pages(kilobytes["MemTotal"]);
    stats.freePages = pages(kilobytes["MemFree"]);
    stats.activePages = pages(kilobytes["Active"]);
    stats.inactivePages = pages(kilobytes["Inactive"]);
    const std::uint64_t counted = stats.freePages + stats.activePages + stats.inactivePages;
    stats.wiredPages = total > counted ? total - counted : 0;
    return stats;
}

namespace {
// 0: none set.
std::atomic<std::uint64_t> physicalMemoryOverride{0};
} // namespace

std::uint64_t HostStatistics::physicalMemory() {
    if (const auto set = physicalMemoryOverride.load()) return set;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

void HostStatistics::setPhysicalMemoryForTesting(std::optional<std::uint64_t> bytes) {
    physicalMemoryOverride = bytes.value_or(0);
}

} // namespace fnd
