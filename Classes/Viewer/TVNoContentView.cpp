#include "Classes/Viewer/TVNoContentView.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"

#include <cmath>

FND_DEFINE_CLASS(TVNoContentView, "TVNoContentView", ui::View, c) {}

namespace {
gfx::Size textSize(const ui::Label& label) {
    if (!label.font()) return {};
    return gfx::measureText(label.text(), *label.font());
}
} // namespace

TVNoContentView::TVNoContentView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::black());
    noContentLabel_ = std::make_shared<ui::Label>();
    noContentLabel_->setTextColor(gfx::Color(1, 1, 1));
    noContentLabel_->setFont(gfx::Font::boldSystemFont(kNameSize));
    noContentLabel_->setBackgroundColor(gfx::Color::black());
    noContentLabel_->setText(fnd::localized("ProductTamblor"));
    addSubview(noContentLabel_);
    descriptionLabel_ = std::make_shared<ui::Label>();
    descriptionLabel_->setTextColor(gfx::Color(1, 1, 1));
    descriptionLabel_->setFont(gfx::Font::systemFont(kDescriptionSize));
    descriptionLabel_->setBackgroundColor(gfx::Color::black());
    descriptionLabel_->setTextAlignment(gfx::TextAlignment::Center);
    descriptionLabel_->setText(fnd::localized("Select a picture or video in the app to show on the screen."));
    addSubview(descriptionLabel_);
    warningIcon_ = std::make_shared<ui::ImageView>(applicationIcon());
    addSubview(warningIcon_);
}

TVNoContentView::~TVNoContentView() = default;

gfx::Image::Ptr TVNoContentView::applicationIcon() {
    gfx::Image::Ptr widest;
    const fnd::Value files = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleIconFiles");
    if (!files.isArray() || !files.array()) return nullptr;
    for (const auto& name : *files.array()) {
        if (!name.isString()) continue;
        auto icon = gfx::Image::named(name.stringValue());
        if (icon && (!widest || icon->size().width > widest->size().width)) widest = icon;
    }
    return widest;
}

void TVNoContentView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const gfx::Size name = textSize(*noContentLabel_);
    const gfx::Size icon = warningIcon_->image() ? warningIcon_->image()->size() : gfx::Size{};
    // The centring counts a 10-point gap between icon and name; the name sits 20 points off.
    const double x0 = std::round(b.width() * 0.5 - (name.width + icon.width + 10) * 0.5);
    const double y0 = std::round(b.height() * 0.25);
    warningIcon_->setFrame({x0, y0, icon.width, icon.height});
    noContentLabel_->setFrame({x0 + icon.width + 20, y0 + (icon.height - name.height) * 0.5, name.width, name.height});
    // One line's height of space between the icon and the description.
    const double line = textSize(*descriptionLabel_).height;
    descriptionLabel_->setFrame({0, y0 + icon.height + line, b.width(), line});
}
