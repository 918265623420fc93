#pragma once
// A message shown as the web page at `url` in a panel, whose close button appears after
// `closeButtonDelay` seconds (at once for 0, never for a negative delay).

#include "External/libraries/Relaymark/RMMessage.h"

class RMHTMLMessage : public RMMessage {
public:
    std::string url;
    std::int32_t closeButtonDelay = 0;
};
