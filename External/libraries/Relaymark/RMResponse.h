#pragma once
// A parsed reply of the messaging service. The containers are empty, never absent, after
// creation; a reply that was not the expected XML stays that way, with no status.

#include "External/libraries/Relaymark/RMDisplay.h"
#include "External/libraries/Relaymark/RMMessage.h"
#include "External/libraries/Relaymark/RMStatus.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <optional>
#include <vector>

struct RMResponse {
    std::optional<RMStatus> status;
    fnd::Dictionary properties;
    std::vector<std::shared_ptr<RMMessage>> messages; // in document order
    std::vector<RMDisplay> appItems;                  // what to show, in document order
};
