#pragma once
// The object of the themed popover's keyboard notices: how far the bubble moved down (negative
// when it moved up) and the bubble's tag.

#include "Platform/Foundation/Object.h"

class HXPopOverNotificationInfo : public fnd::Object {
public:
    float movementY = 0;
    int tag = 0;
};
