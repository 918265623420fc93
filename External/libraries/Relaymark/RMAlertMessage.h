#pragma once
// A message shown as an alert, one button per action in order.

#include "External/libraries/Relaymark/RMAction.h"
#include "External/libraries/Relaymark/RMMessage.h"

#include <vector>

class RMAlertMessage : public RMMessage {
public:
    std::vector<RMAction> actions;
};
