#include "Platform/UIKit/FontFileLabel.h"

#include "Platform/Graphics/FontFileLoader.h"

FND_DEFINE_CLASS(ui::FontFileLabel, "FontFileLabel", ui::Label, c) {
    c.factory();
}

namespace ui {

bool FontFileLabel::setFontFile(const std::string& fileName, double pointSize) {
    auto font = gfx::FontFileLoader::sharedLoader().fontWithFile(fileName, pointSize);
    if (!font) return false;
    setFont(std::move(font));
    return true;
}

} // namespace ui
