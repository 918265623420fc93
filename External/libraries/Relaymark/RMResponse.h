#pragma once
// A parsed reply of the messaging service. The containers are empty, never absent, after
// creation; a reply that was not the expected XML stays that way, with no status.

#include "External/libraries/Relaymark/RMStatus.h"
#include "Platform/Foundation/Value.h"

#include <optional>

struct RMResponse {
    std::optional<RMStatus> status;
    fnd::Dictionary properties;
};
