#pragma once
// A label that draws text with fonts loaded from font files (gfx::FontFileLoader). It is a plain
// label otherwise; code that styles labels tells it apart by its class to hand it a font-file font.

#include "Platform/UIKit/Label.h"

#include <string>

namespace ui {

class FontFileLabel : public Label {
    FND_OBJECT()
public:
    explicit FontFileLabel(Rect frame = {}) : Label(frame) {}

    // The font of the file at the size through the shared loader; false (font unchanged) when the
    // loader has none.
    bool setFontFile(const std::string& fileName, double pointSize);
};

} // namespace ui
