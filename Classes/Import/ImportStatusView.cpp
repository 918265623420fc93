#include "Classes/Import/ImportStatusView.h"

#include <cmath>

FND_DEFINE_CLASS(ImportStatusView, "ImportStatusView", ui::View, c) {}

ImportStatusView::ImportStatusView(gfx::Rect frame) : ui::View(frame) {
    backgroundView_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, frame.width(), frame.height()});
    backgroundView_->setImage(gfx::Image::named("import-bg.png"));
    addSubview(backgroundView_);
    statusLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, frame.width(), 20});
    statusLabel_->setFont(gfx::Font::systemFont(16));
    statusLabel_->setTextColor(gfx::Color::whiteColor());
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    statusLabel_->setBackgroundColor(gfx::Color::clear());
    statusLabel_->setShadowColor(gfx::Color{0, 0, 0, 1});
    addSubview(statusLabel_);
    progressBar_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Bar);
    addSubview(progressBar_);
}

void ImportStatusView::setDoneImportSize(std::int64_t size) {
    doneImportSize_ = size;
    // A total of 0 (nothing to copy) shows no progress rather than dividing by it.
    const float progress = totalImportSize_ > 0 ? static_cast<float>(doneImportSize_) / static_cast<float>(totalImportSize_) : 0.0f;
    progressBar_->setProgress(progress);
}

void ImportStatusView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    backgroundView_->setFrame({0, 0, w, h});
    statusLabel_->setFrame({0, 4, w, 20});
    progressBar_->setFrame({0, 0, std::round(w * 0.85), 20});
    progressBar_->setCenter({w / 2, h / 3 * 2.5});
    ui::View::layoutSubviews();
}
