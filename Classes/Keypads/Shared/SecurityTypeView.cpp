#include "Classes/Keypads/Shared/SecurityTypeView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(SecurityTypeView, "SecurityTypeView", ui::View, c) {}

SecurityTypeView::SecurityTypeView(ui::Rect frame) : ui::View(frame) {
    const bool pad = DeviceType::isiPadUI();
    backgroundView_ = std::make_shared<ui::ImageView>(bounds());
    backgroundView_->setImage(gfx::Image::named(pad ? "ipad-keypad-chrome-bg.png" : "keypad-chrome-bg.png"));
    addSubview(backgroundView_);
    vignetteView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    if (pad) vignetteView_->setImage(gfx::Image::named("ipad-keypad-vignette.png"));
    addSubview(vignetteView_);
}

SecurityTypeView::~SecurityTypeView() = default;

void SecurityTypeView::setShowKeypad(bool show, bool animated) {
    showKeypad_ = show;
    if (!animated) {
        setNeedsLayout();
        layoutIfNeeded();
        return;
    }
    auto self = sharedSelf<SecurityTypeView>();
    ui::View::animateWithDuration(kShowKeypadDuration, [self] {
        self->setNeedsLayout();
        self->layoutIfNeeded();
    });
}

void SecurityTypeView::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundView_->setImage(std::move(image));
}

void SecurityTypeView::layoutSubviews() {
    vignetteView_->setFrame(bounds());
    backgroundView_->setFrame(bounds());
}
