#include "UILabel+Categories.h"

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text.h"

void resizeToText(ui::Label& label) {
    if (label.text().empty()) return;
    gfx::Rect f = label.frame();
    gfx::Size s = gfx::measureText(label.text(), *label.font(), f.size, label.lineBreakMode());
    label.setFrame(gfx::integral(gfx::Rect(f.origin, s)));
}

void sizeFontToRect(ui::Label& label, const gfx::Rect&) {
    gfx::Size s = label.frame().size;
    if (auto font =
            gfx::fontShrunkToFit(label.text(), *label.font(), s.width, s.height, label.minimumFontSize()))
        label.setFont(font);
}
