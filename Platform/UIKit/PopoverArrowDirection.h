#pragma once
// The directions a popover's arrow may point, as the platform's flags: a bubble below its anchor
// has its arrow pointing up. Combined as a bit set for the directions a caller permits.

namespace ui {

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1u << 0,
    PopoverArrowDirectionDown = 1u << 1,
    PopoverArrowDirectionLeft = 1u << 2,
    PopoverArrowDirectionRight = 1u << 3,
    PopoverArrowDirectionAny = 0xFu,
    // No direction chosen yet (or none fitted).
    PopoverArrowDirectionUnknown = ~0u,
};

} // namespace ui
