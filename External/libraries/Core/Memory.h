#pragma once
// The host's memory in bytes: used (active, inactive and wired pages), free and total, refreshed
// by every query. The figures are 64-bit: a 32-bit count of bytes would wrap on any machine with
// 4 GiB or more. Thread-safe.

#include <cstdint>

class Memory {
public:
    static void calculate();
    static std::uint64_t used();
    static std::uint64_t free();
    static std::uint64_t total();
    static void debug() { calculate(); }
};
