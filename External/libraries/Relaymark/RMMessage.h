#pragma once
// An in-app message a reply carries: shown as an alert with buttons (RMAlertMessage) or as a web
// page in a panel (RMHTMLMessage).

#include <cstdint>
#include <memory>
#include <string>

class RMMessage {
public:
    virtual ~RMMessage() = default;

    std::int32_t identifier = 0;
    std::string title; // set only from a non-empty attribute
    std::string content;
    std::string eventName; // the event whose reply showed it
};
