#include "Classes/Keypads/Calculator/LoginCalculatorButton.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "Platform/Graphics/FontFileLoader.h"

#include <string>

FND_DEFINE_CLASS(LoginCalculatorButton, "LoginCalculatorButton", ui::Button, c) {}

namespace {

struct Look {
    const char* image;      // "<image>.png" and "<image>-down.png", iPhone; "ipad" inserted for the iPad
    gfx::Size phone, pad;
    const char* role;       // caption type
    double phoneSize, padSize;
    const char* colorConstant; // caption colour in the theme
    std::uint32_t fallback;    // caption colour of a theme without it
};

const Look& lookOf(int style) {
    static const Look looks[] = {
        {"key-function", {71, 64}, {104, 94}, "widget-bold", 30, 42, "OperatorKeyTextColor", 0x919191},
        {"key-number", {71, 64}, {104, 94}, "widget-regular", 30, 42, "KeyTextColor", 0x626262},
        {"key-wide", {144, 49}, {222, 66}, "widget-regular", 20, 30, "EnterKeyTextColor", 0x0f8100},
        {"key-wide", {144, 49}, {222, 66}, "widget-regular", 20, 30, "ClearKeyTextColor", 0x626262},
    };
    return looks[style >= 0 && style <= 3 ? style : 0];
}

gfx::Color rgb(std::uint32_t hex) { return gfx::Color::rgb8((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF); }

} // namespace

LoginCalculatorButton::LoginCalculatorButton(int style, const std::shared_ptr<HXThemeBundle>& bundle)
    : style_(style), themeBundle_(bundle) {
    const bool pad = DeviceType::isiPadUI();
    const Look& look = lookOf(style);
    const std::string base = std::string("calculator-") + (pad ? "ipad-" : "") + look.image;
    if (bundle) {
        setBackgroundImage(bundle->imageNamed(base + ".png"), ui::ControlStateNormal);
        auto down = bundle->imageNamed(base + "-down.png");
        setBackgroundImage(down, ui::ControlStateHighlighted);
        setBackgroundImage(down, ui::ControlStateSelected);
    }
    const gfx::Size size = pad ? look.pad : look.phone;
    setFrame({0, 0, size.width, size.height});

    label_ = std::make_shared<ui::Label>(bounds());
    label_->setFont(gfx::FontFileLoader::sharedLoader().fontWithFile(look.role, pad ? look.padSize : look.phoneSize));
    std::optional<gfx::Color> color = bundle ? bundle->colorForConstant(look.colorConstant) : std::nullopt;
    label_->setTextColor(color.value_or(rgb(look.fallback)));
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setShadowColor(bundle ? bundle->colorForConstant("KeyTextShadowColor") : std::optional(rgb(0xf6f6f6)));
    label_->setShadowOffset({0, 1});
    label_->setUserInteractionEnabled(false);
    addSubview(label_);

    // Captions sit a little low on the older system's faces; the iPad's are taller still.
    double top = DeviceType::is7OrHigher() ? 0 : 6;
    if (pad) top = style == StyleEnter || style == StyleClear ? 6 : top + 8;
    labelPadding_ = {top, -1, 0, 0};
    setShowsTouchWhenHighlighted(false);
    setAdjustsImageWhenHighlighted(false);
}

void LoginCalculatorButton::setLabel(std::shared_ptr<ui::Label> label) {
    if (label_) label_->removeFromSuperview();
    label_ = std::move(label);
    if (label_) addSubview(label_);
    setNeedsLayout();
}

void LoginCalculatorButton::setLabelPadding(fnd::EdgeInsets padding) {
    labelPadding_ = padding;
    setNeedsLayout();
}

void LoginCalculatorButton::layoutSubviews() {
    Button::layoutSubviews();
    if (!label_) return;
    const gfx::Rect b = bounds();
    const fnd::EdgeInsets& p = labelPadding_;
    label_->setFrame({b.x() + p.left, b.y() + p.top, b.width() - p.left - p.right, b.height() - p.top - p.bottom});
}
