#pragma once
// The status a reply of the messaging service carries: a code (the service marks replies the
// client acts on with a non-zero code) and a message.

#include <string>

struct RMStatus {
    int code = 0;
    std::string message;

    // "Status: <code> - <message>".
    std::string description() const { return "Status: " + std::to_string(code) + " - " + message; }
};
