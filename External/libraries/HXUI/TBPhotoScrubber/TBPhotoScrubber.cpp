#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"

FND_DEFINE_CLASS(TBPhotoScrubber, "TBPhotoScrubber", ui::View, c) {}

TBPhotoScrubber::TBPhotoScrubber(gfx::Rect frame) : View(frame) {
    thumbsView_ = std::make_shared<TBPhotoScrubberThumbs>(frame, this);
    backgroundView_ = std::make_shared<ui::ImageView>(thumbsView_->backgroundImage());
    backgroundView_->setFrame(frame);
    backgroundView_->setContentMode(ui::ViewContentMode::ScaleToFill);
    backgroundView_->setOpaque(false);
    setOpaque(false);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
    addSubview(backgroundView_);
    addSubview(thumbsView_);
}

void TBPhotoScrubber::reloadData(const std::string& identifier) {
    layoutIfNeeded();
    currentIdentifier_ = identifier;
    thumbsView_->reloadData();
    updateLabels();
}

void TBPhotoScrubber::setSelectedPhotoIndex(long index) {
    selectedPhotoIndex_ = index;
    thumbsView_->updateSelectedImage();
}

void TBPhotoScrubber::updateThumbnailforIndex(std::size_t photoIndex) {
    thumbsView_->updateThumbnailForIndex(photoIndex);
}

gfx::Size TBPhotoScrubber::sizeThatFits(gfx::Size size) const {
    const auto& image = thumbsView_->backgroundImage();
    return gfx::Size{size.width, image ? image->size().height : 0};
}

void TBPhotoScrubber::setShowBackground(bool on) {
    showBackground_ = on;
    setNeedsLayout();
}

void TBPhotoScrubber::configureLabel(ui::Label& label) {
    label.setFrame(gfx::Rect());
    label.setTextAlignment(gfx::TextAlignment::Center);
    label.setBackgroundColor(gfx::Color::clear());
    label.setTextColor(gfx::Color::whiteColor());
    label.setFont(gfx::Font::boldSystemFont(12));
}

void TBPhotoScrubber::updateLabels() {
    auto source = dataSource_.lock();
    if (!source) return;
    if (auto text = source->leftLabelForPhotoScrubber(*this)) {
        if (!leftLabel_) {
            leftLabel_ = std::make_shared<ui::Label>();
            configureLabel(*leftLabel_);
            addSubview(leftLabel_);
        }
        leftLabel_->setText(*text);
    }
    if (auto text = source->rightLabelForPhotoScrubber(*this)) {
        if (!rightLabel_) {
            rightLabel_ = std::make_shared<ui::Label>();
            configureLabel(*rightLabel_);
            addSubview(rightLabel_);
        }
        rightLabel_->setText(*text);
    }
    setNeedsLayout();
}

void TBPhotoScrubber::layoutSubviews() {
    const gfx::Rect b = bounds();
    backgroundView_->setHidden(!showBackground_);
    backgroundView_->setFrame(b);
    thumbsView_->setFrame(b);
    const double start = thumbsView_->thumbStartX();
    if (leftLabel_) leftLabel_->setFrame(gfx::Rect(0, 0, start, b.height()));
    if (rightLabel_) rightLabel_->setFrame(gfx::Rect(b.width() - start, 0, start, b.height()));
}
