#include "External/libraries/Core/Memory.h"

#include "Platform/Foundation/HostStatistics.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> usedBytes{0}, freeBytes{0}, totalBytes{0};
}

void Memory::calculate() {
    // Figures stay as they were when the statistics cannot be read.
    auto stats = fnd::HostStatistics::vmStatistics();
    if (!stats) return;
    const std::uint64_t usedPages = stats->activePages + stats->inactivePages + stats->wiredPages;
    usedBytes = stats->pageSize * usedPages;
    freeBytes = stats->pageSize * stats->freePages;
    totalBytes = stats->pageSize * (usedPages + stats->freePages);
}

std::uint64_t Memory::used() {
    calculate();
    return usedBytes;
}

std::uint64_t Memory::free() {
    calculate();
    return freeBytes;
}

std::uint64_t Memory::total() {
    calculate();
    return totalBytes;
}
