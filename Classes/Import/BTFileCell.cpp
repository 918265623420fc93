#include "Classes/Import/BTFileCell.h"

#include "Classes/Import/BluetoothFile.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/ProgressView.h"

FND_DEFINE_CLASS(BTFileCell, "BTFileCell", ui::TableViewCell, c) {}

BTFileCell::BTFileCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    contentView()->setBackgroundColor(gfx::Color::clear());
    auto title = textLabel();
    title->setFont(gfx::Font::boldSystemFont(15));
    title->setTextColor(ui::look::color("TextColor"));
    title->setHighlightedTextColor(ui::look::color("OnAccentColor"));
    title->setBackgroundColor(gfx::Color::clear());
    title->setTextAlignment(gfx::TextAlignment::Left);

    subtitleLabel_ = std::make_shared<ui::Label>();
    subtitleLabel_->setFont(gfx::Font::boldSystemFont(12));
    subtitleLabel_->setTextColor(ui::look::color("SecondaryTextColor"));
    subtitleLabel_->setHighlightedTextColor(ui::look::color("OnAccentColor"));
    subtitleLabel_->setBackgroundColor(gfx::Color::clear());
    subtitleLabel_->setTextAlignment(gfx::TextAlignment::Left);
    contentView()->addSubview(subtitleLabel_);

    currentProgress_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
    currentProgress_->setProgressTintColor(ui::look::color("AccentColor"));
    currentProgress_->setTrackTintColor(ui::look::color("SecondarySurfaceColor"));
    contentView()->addSubview(currentProgress_);
}

BTFileCell::~BTFileCell() = default;

void BTFileCell::applyLook() {
    // Set when shown, after any appearance a theme gives table cells, so the texts stay readable.
    setBackgroundColor(ui::look::color("SurfaceColor"));
    auto surface = std::make_shared<ui::View>();
    surface->setBackgroundColor(ui::look::color("SurfaceColor"));
    setBackgroundView(surface);
}

void BTFileCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = contentView()->bounds();
    const double width = b.size.width - 20;
    textLabel()->setFrame(gfx::Rect(b.origin.x + 10, 0, width, 30));
    currentProgress_->setFrame(gfx::Rect(b.origin.x + 10, 29, width, 15));
    subtitleLabel_->setFrame(gfx::Rect(b.origin.x + 10, 43, width, 15));
}

void BTFileCell::showFile(const BluetoothFile& file, const std::string& verb) {
    textLabel()->setText(file.title());
    const int percent = file.percentageDone();
    currentProgress_->setProgress(percent / 100.0);
    if (percent == 0)
        subtitleLabel_->setText("Pending..");
    else if (percent < 100)
        subtitleLabel_->setText(fnd::format("%@ %i/%i KB", verb, file.dataProcessed() / 1024, file.fileSize() / 1024));
    else if (percent == 100)
        subtitleLabel_->setText("Complete");
}
