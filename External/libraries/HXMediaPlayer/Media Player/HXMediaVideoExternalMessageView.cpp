#include "External/libraries/HXMediaPlayer/Media Player/HXMediaVideoExternalMessageView.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>

FND_DEFINE_CLASS(HXMediaVideoExternalMessageView, "HXMediaVideoExternalMessageView", ui::View, c) {
    c.factory();
}

HXMediaVideoExternalMessageView::HXMediaVideoExternalMessageView(gfx::Rect frame)
    : ui::View(frame), tvLogoImageView_(std::make_shared<ui::ImageView>()),
      titleLabel_(std::make_shared<ui::Label>()), descriptionLabel_(std::make_shared<ui::Label>()) {
    const unsigned margins = ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                             ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin;
    const gfx::Color light{0.91, 0.93, 0.94, 1};
    titleLabel_->setText(fnd::localized("TV Connected"));
    titleLabel_->setFont(gfx::Font::systemFont(22));
    descriptionLabel_->setText(fnd::localized("This video is playing on the TV."));
    descriptionLabel_->setFont(gfx::Font::systemFont(16));
    for (const auto& label : {titleLabel_, descriptionLabel_}) {
        label->setTextColor(light);
        label->setBackgroundColor(std::nullopt);
        label->setTextAlignment(gfx::TextAlignment::Center);
    }
    for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{tvLogoImageView_, titleLabel_, descriptionLabel_}) {
        v->setAutoresizingMask(margins);
        addSubview(v);
    }
    setNeedsDisplay();
}

void HXMediaVideoExternalMessageView::setLogoImage(gfx::Image::Ptr image) {
    tvLogoImageView_->setImage(std::move(image));
    setNeedsLayout();
}

void HXMediaVideoExternalMessageView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const gfx::Size title = gfx::measureText(titleLabel_->text(), *titleLabel_->font());
    const gfx::Size description = gfx::measureText(descriptionLabel_->text(), *descriptionLabel_->font());
    const auto& logo = tvLogoImageView_->image();
    const gfx::Size logoSize = logo ? logo->size() : gfx::Size{};
    const double block = logoSize.height + 20 + title.height + 15 + description.height;
    const double x = (b.size.width - logoSize.width) / 2;
    const double top = (b.size.height - block) / 2;
    tvLogoImageView_->setFrame(gfx::integral({{x, top}, logoSize}));
    const double titleY = top + logoSize.height + 20;
    // Each line is as wide as the logo, or as its text where that is wider (a translation, the
    // description): centred on the logo either way, never cut short.
    auto line = [&](const std::shared_ptr<ui::Label>& label, double y, gfx::Size text) {
        const double width = std::max(logoSize.width, text.width);
        label->setFrame(gfx::integral({{x + (logoSize.width - width) / 2, y}, {width, text.height}}));
    };
    line(titleLabel_, titleY, title);
    line(descriptionLabel_, titleY + title.height + 15, description);
}

void HXMediaVideoExternalMessageView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    const auto gradient = gfx::Gradient::make({gfx::Color{0.27, 0.27, 0.27, 1}, gfx::Color{0, 0, 0, 1}});
    context.drawLinearGradient(gradient, {rect.origin.x, rect.origin.y},
                               {rect.origin.x, rect.origin.y + rect.size.height});
}
