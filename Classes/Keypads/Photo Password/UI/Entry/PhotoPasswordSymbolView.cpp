#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordSymbolView.h"

FND_DEFINE_CLASS(PhotoPasswordSymbolView, "PhotoPasswordSymbolView", ui::View, c) {}

namespace {

const char* imageNameForType(std::int32_t type) {
    switch (type) {
    case 1: return "ipad-photo-password-symbol-circle.png";
    case 2: return "ipad-photo-password-symbol-line.png";
    case 3: return "ipad-photo-password-symbol-dot.png";
    case 4: return "ipad-photo-password-symbol-triangle.png";
    default: return nullptr;
    }
}

} // namespace

PhotoPasswordSymbolView::PhotoPasswordSymbolView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    backgroundImageView_ = std::make_shared<ui::ImageView>(bounds());
    backgroundImageView_->setImage(gfx::Image::named("ipad-photo-password-symbol-bg.png"));
    addSubview(backgroundImageView_);
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    addSubview(imageView_);
}

PhotoPasswordSymbolView::~PhotoPasswordSymbolView() { stopAlternating(); }

void PhotoPasswordSymbolView::setType(std::int32_t type) {
    type_ = type;
    const char* name = imageNameForType(type);
    imageView_->setImage(name ? gfx::Image::named(name) : nullptr);
}

void PhotoPasswordSymbolView::startAlternating() {
    stopAlternating();
    std::weak_ptr<PhotoPasswordSymbolView> weak = sharedSelf<PhotoPasswordSymbolView>();
    timer_ = fnd::Timer::scheduled(kAlternationInterval, true, [weak](fnd::Timer&) {
        if (auto symbol = weak.lock()) symbol->setType(symbol->type_ >= 4 ? 1 : symbol->type_ + 1);
    });
}

void PhotoPasswordSymbolView::stopAlternating() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
}

void PhotoPasswordSymbolView::layoutSubviews() {
    backgroundImageView_->setFrame(bounds());
    imageView_->setFrame(bounds());
}
