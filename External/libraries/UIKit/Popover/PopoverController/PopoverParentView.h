#pragma once
// A view that popovers are shown in can name the area they must stay inside.

#include "Platform/Foundation/Geometry.h"

#include <optional>

class PopoverParentView {
public:
    virtual ~PopoverParentView() = default;
    // In the view's own coordinates; none lets the popover use the view's bounds.
    virtual std::optional<fnd::Rect> displayAreaForPopover() const { return std::nullopt; }
};
