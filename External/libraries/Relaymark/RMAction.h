#pragma once
// One button of an alert message: its title, its role and where it leads.

#include "External/libraries/Relaymark/RMLink.h"

#include <cstdint>
#include <optional>
#include <string>

struct RMAction {
    enum Style : std::int32_t { Ok = 0, Cancel = 1, Button = 2 };

    std::string text;
    std::int32_t style = Ok;
    std::optional<RMLink> link;
    bool shouldExit = false;
};
