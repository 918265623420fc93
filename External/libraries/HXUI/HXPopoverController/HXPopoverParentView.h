#pragma once
// A view that themed popovers are shown in can limit where they may appear.

#include "Platform/Foundation/Geometry.h"

#include <optional>

class HXPopoverParentView {
public:
    virtual ~HXPopoverParentView() = default;
    // In the view's own coordinates; none lets the popover use the view's bounds.
    virtual std::optional<fnd::Rect> displayAreaForPopover() const { return std::nullopt; }
};
