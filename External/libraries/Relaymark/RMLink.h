#pragma once
// Where a button of an in-app message leads: an address and what to do with it.

#include <cstdint>
#include <string>

struct RMLink {
    enum Type : std::int32_t { External = 0, Callback = 1, Internal = 2 };

    std::string url;
    std::int32_t type = External;
};
