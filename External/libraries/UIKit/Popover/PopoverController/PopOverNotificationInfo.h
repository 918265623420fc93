#pragma once
// What a popover tells when the keyboard moved it: the vertical movement in points (negative is
// upwards) and the popover's tag. Sent as the notification's object.

#include "Platform/Foundation/Object.h"

class PopOverNotificationInfo : public fnd::Object {
public:
    float movementY = 0;
    int tag = 0;
};
