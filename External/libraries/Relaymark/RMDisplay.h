#pragma once
// An instruction of a reply to show one of its messages, by the message's identifier.

#include <cstdint>

struct RMDisplay {
    enum Type : std::int32_t { Message = 0 };

    std::int32_t identifier = 0;
    std::int32_t type = Message;
};
