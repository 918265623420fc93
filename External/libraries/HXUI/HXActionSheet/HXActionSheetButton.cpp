#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButton.h"

#include "External/libraries/HXUI/HXTheme/HXAppearance.h"

FND_DEFINE_CLASS(HXActionSheetButton, "HXActionSheetButton", ui::Button, c) {
    c.factory();
    c.setter("setBackgroundImage:",
             static_cast<void (HXActionSheetButton::*)(gfx::Image::Ptr)>(&HXActionSheetButton::setBackgroundImage));
    c.setter("setBackgroundImageSelected:", &HXActionSheetButton::setBackgroundImageSelected);
    c.setter("setTitleColor:", static_cast<void (HXActionSheetButton::*)(gfx::Color)>(&HXActionSheetButton::setTitleColor));
    c.setter("setTitleFont:", &HXActionSheetButton::setTitleFont);
    c.setter("setShadowColor:", &HXActionSheetButton::setShadowColor);
    c.setter("setShadowOffset:", &HXActionSheetButton::setShadowOffset);
}

namespace {

gfx::Image::Ptr stretched(const char* name) {
    auto image = gfx::Image::named(name);
    return image ? image->stretchable(100, 20) : nullptr;
}

} // namespace

HXActionSheetButton::HXActionSheetButton() {
    titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    applyLook(gfx::Color::black(), gfx::Color::white(1, 0.5), gfx::Size{0, 1}, "hx-action-sheet-button.png",
              "hx-action-sheet-button-down.png");
}

void HXActionSheetButton::applyLook(gfx::Color title, gfx::Color shadow, gfx::Size offset, const char* normal,
                                    const char* down) {
    ui::Button::setTitleColor(title, ui::ControlStateNormal);
    ui::Button::setTitleShadowColor(shadow, ui::ControlStateNormal);
    titleLabel()->setShadowOffset(offset);
    ui::Button::setBackgroundImage(stretched(normal), ui::ControlStateNormal);
    ui::Button::setBackgroundImage(stretched(down), ui::ControlStateHighlighted);
}

void HXActionSheetButton::setBackgroundImage(gfx::Image::Ptr image) {
    ui::Button::setBackgroundImage(std::move(image), ui::ControlStateNormal);
}

void HXActionSheetButton::setBackgroundImageSelected(gfx::Image::Ptr image) {
    ui::Button::setBackgroundImage(std::move(image), ui::ControlStateHighlighted);
}

void HXActionSheetButton::setTitleColor(gfx::Color color) {
    ui::Button::setTitleColor(color, ui::ControlStateNormal);
}

void HXActionSheetButton::setTitleFont(gfx::Font::Ptr font) {
    if (font) titleLabel()->setFont(std::move(font));
}

void HXActionSheetButton::setShadowColor(gfx::Color color) {
    ui::Button::setTitleShadowColor(color, ui::ControlStateNormal);
}

void HXActionSheetButton::setShadowOffset(gfx::Size offset) {
    titleLabel()->setShadowOffset(offset);
}

gfx::Image::Ptr HXActionSheetButton::appearanceBackgroundImage() {
    auto proxy = HXAppearance::appearanceForClass(staticClassInfo());
    gfx::Image::Ptr found;
    for (const auto& invocation : proxy->invocations())
        if (invocation.selector == "setBackgroundImage:" && !invocation.arguments.empty())
            if (const auto* image = std::any_cast<gfx::Image::Ptr>(&invocation.arguments.front())) found = *image;
    return found;
}
