#include "Classes/Import/ImageImportHeaderView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ImageImportHeaderView, "ImageImportHeaderView", ui::View, c) {}

namespace {

gfx::Image::Ptr imageImportHeaderThemeImage(const char* name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageNamed(name) : nullptr;
}

double margin() { return DeviceType::isiPadUI() ? 15 : 10; }

} // namespace

ImageImportHeaderView::ImageImportHeaderView(gfx::Rect frame) : ui::View(frame) {
    bgView_ = std::make_shared<ui::ImageView>(imageImportHeaderThemeImage("image-import-header-bg.png"));
    bgView_->setBackgroundColor(ui::look::color("BarColor"));
    addSubview(bgView_);

    thumbContainer_ = std::make_shared<ui::View>();
    thumbContainer_->setClipsToBounds(false);
    addSubview(thumbContainer_);
    imageView_ = std::make_shared<TBFramedImageView>();
    imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->setFrameImage(imageImportHeaderThemeImage("grid-item-photo-frame.png"));
    imageView_->setFrameContentMode(0);
    thumbContainer_->addSubview(imageView_);

    imageAccessoryButton_ = std::make_shared<ui::Button>();
    imageAccessoryButton_->setAlpha(0);
    // The button lives inside this header and goes with it.
    imageAccessoryButton_->addTarget(
        fnd::TargetAction(imageAccessoryButton_, "accessoryTapped",
                          std::function<void(ui::Button&, fnd::Object*)>(
                              [this](ui::Button&, fnd::Object*) { accessoryTapped(); })),
        ui::ControlEventTouchUpInside);
    addSubview(imageAccessoryButton_);

    const double size = DeviceType::isiPadUI() ? 20 : 15;
    for (auto* label : {&titleLabel_, &subTitle1Label_, &subTitle2Label_}) {
        *label = std::make_shared<ui::Label>();
        (*label)->setBackgroundColor(gfx::Color::clear());
        (*label)->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
        (*label)->setFont(gfx::Font::boldSystemFont(size));
        addSubview(*label);
    }
    for (const auto& subtitle : {subTitle1Label_, subTitle2Label_}) {
        subtitle->setShadowOffset({0, 1});
        subtitle->setAlpha(0.7);
    }
    setClipsToBounds(true);
}

void ImageImportHeaderView::setAccessoryType(std::int32_t type) {
    accessoryType_ = type;
    auto badge = type == kAccessoryRemove ? imageImportHeaderThemeImage("history-delete.png") : nullptr;
    imageAccessoryButton_->setImage(badge, ui::ControlStateNormal);
    if (badge) imageAccessoryButton_->setBounds({0, 0, badge->size().width, badge->size().height});
    auto button = imageAccessoryButton_;
    const double alpha = badge ? 1 : 0;
    ui::View::animateWithDuration(0.25, [&] { button->setAlpha(alpha); });
}

void ImageImportHeaderView::accessoryTapped() {
    if (auto d = delegate()) d->imageImportHeaderDidSelectAccessory(*this);
}

void ImageImportHeaderView::layoutSubviews() {
    const double M = margin();
    const double W = bounds().width(), H = bounds().height();
    bgView_->setFrame(bounds());
    // The container fills the header, scaled about its centre; keep it vertically centred.
    const double a = thumbContainer_->transform().a;
    thumbContainer_->setBounds({0, 0, W, H});
    thumbContainer_->setCenter({a * W / 2, (H - a * H) / 2 + a * H / 2});

    gfx::Rect I = imageView_->frame();
    I = {std::round(M), std::round((H - I.height()) / 2), std::round(I.width()), std::round(I.height())};
    imageView_->setFrame(I);

    const gfx::Image::Ptr badge = imageAccessoryButton_->imageForState(ui::ControlStateNormal);
    const gfx::Size badgeSize = badge ? badge->size() : gfx::Size{};
    imageAccessoryButton_->setFrame({I.x() - 5, std::max(I.y() - 5, 0.0), badgeSize.width, badgeSize.height});

    const double T = titleLabel_->font() ? titleLabel_->font()->lineHeight() : 0;
    const double X = std::round(M + I.x() + a * I.width());
    const double L = std::round(W - 2 * M - I.width());
    titleLabel_->setFrame({X, std::round(M), L, std::round(T)});
    subTitle1Label_->setFrame({X, std::round((H - T) / 2), L, std::round(T)});
    subTitle2Label_->setFrame({X, std::round(H - T - M), L, std::round(T)});

    if (labelColor_) {
        for (const auto& label : {titleLabel_, subTitle1Label_, subTitle2Label_}) {
            label->setTextColor(*labelColor_);
            label->setShadowColor(shadowColor_);
        }
        titleLabel_->setShadowOffset(shadowOffset_);
    } else {
        // The header is chrome: it takes the bars' text colours in every theme.
        titleLabel_->setTextColor(ui::look::color("TextColor", ui::look::Family::Dark));
        titleLabel_->setShadowColor(gfx::Color(0, 0, 0, 0.5));
        titleLabel_->setShadowOffset({0, 1});
        for (const auto& label : {subTitle1Label_, subTitle2Label_}) {
            label->setTextColor(ui::look::color("SecondaryTextColor", ui::look::Family::Dark));
            label->setShadowColor(gfx::Color(0, 0, 0, 0.5));
        }
    }
}
