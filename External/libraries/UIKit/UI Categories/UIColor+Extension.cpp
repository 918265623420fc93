#include "UIColor+Extension.h"

gfx::Color blueTextColor() {
    return gfx::Color::rgb8(0x33, 0x50, 0x86);
}
