#include "Classes/Browsing/ToolbarStatusView.h"

#include "Classes/Browsing/PhotoLibraryImport.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/UIKit/UI Categories/UILabel+Categories.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Look.h"

#include <cmath>
#include <cstdio>

FND_DEFINE_CLASS(ToolbarStatusView, "ToolbarStatusView", ui::View, c) {
    c.factory();
}

ToolbarStatusView::ToolbarStatusView(gfx::Rect frame) : ui::View(frame) {
    registerEvents();
    updateStatus(false);
}

ToolbarStatusView::~ToolbarStatusView() {
    unregisterEvents();
}

void ToolbarStatusView::registerEvents() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Every source's notification only asks for a fresh look at all four.
    auto update = [this](const fnd::Notification&) { updateStatus(true); };
    for (const char* name :
         {AssetImportManagerStartedImportNotification, AssetImportManagerFinishedImportNotification,
          AssetImportManagerUpdatedStatusNotification, kDownloadManagerStartedNotification,
          kDownloadManagerUpdatedNotification, kDownloadManagerFinishedNotification, kConvertManagerUpdated,
          kConvertManagerFileAddedForConversion, kTBSyncUploadStatusUpdatedNotification,
          kTBSyncUploadQueueUpdatedNotification, kTBSyncManagerQuotaUpdated})
        center.addObserver(this, name, nullptr, update);
}

void ToolbarStatusView::unregisterEvents() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void ToolbarStatusView::updateStatus(bool animated) {
    if (progressBar_) progressBar_->setHidden(false);
    bool shown = false;
    float progress = 0;
    std::string text;

    const auto importer = PhotoLibraryImport::shared();
    auto& downloads = DownloadManager::sharedInstance();
    auto& converter = ConvertManager::sharedInstance();
    const auto uploader = TBSyncManager::sharedInstance().uploader();
    if (importer && importer->isImporting()) {
        const int done = importer->currentImported(), total = importer->currentTotal();
        text = total == 0 ? std::string("Preparing to import") : fnd::format("Importing %i of %i", done + 1, total);
        progress = total == 0 ? 0.f : float(done) / float(total);
        shown = true;
    } else if (!downloads.pendingDownloads().empty()) {
        // Queued downloads with none running yet hide the line, whatever else runs.
        const auto& pending = downloads.pendingDownloads();
        for (const auto& download : pending) {
            if (download && download->status() == Download::Downloading) {
                const int completed = int(downloads.completedDownloads().size());
                text = fnd::format("Downloading %i of %i", completed + 1, completed + int(pending.size()));
                progress = download->percentDone();
                shown = true;
                break;
            }
        }
    } else if (converter.pendingCount() != 0) {
        int count = 0;
        std::shared_ptr<ConvertFile> converting;
        for (const auto& job : converter.convertList()) {
            if (!job) continue;
            if (job->status() == ConvertFile::StatusConverting || job->status() == ConvertFile::StatusWaiting) ++count;
            if (job->status() == ConvertFile::StatusConverting) converting = job;
        }
        if (converting) {
            text = fnd::format("Converting 1 of %i", count);
            progress = converting->percentDone();
            shown = true;
        }
    } else if (const auto batch = uploader ? uploader->batchStatus() : TBSyncUploader::BatchStatus{}; batch.total > 0) {
        const float sent = batch.percentComplete;
        if (uploader->isWaitingForQuotaUpdate()) {
            text = "Morwenth Full\nSyncing Paused";
            createViews();
            progressBar_->setHidden(true);
        } else {
            char percent[32];
            std::snprintf(percent, sizeof percent, "Syncing %.0f%%", double(sent) * 100);
            text = percent;
        }
        progress = sent;
        shown = true;
    }
    if (shown) setProgress(progress, text, animated);
    // A status shows at once; the line fades out when it goes away.
    show(shown, !shown);
}

void ToolbarStatusView::createViews() {
    if (label_) return;
    label_ = std::make_shared<ui::Label>();
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextColor(gfx::Color::whiteColor());
    label_->setFont(gfx::Font::boldSystemFont(12));
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setNumberOfLines(1);
    label_->setAlpha(isShowing_ ? 1 : 0);
    progressBar_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Bar);
    progressBar_->setTrackTintColor(gfx::Color::white(2.0 / 3.0));
    progressBar_->setProgressTintColor(ui::look::color("AccentColor"));
    progressBar_->setAlpha(isShowing_ ? 1 : 0);
    addSubview(label_);
    addSubview(progressBar_);
}

void ToolbarStatusView::setProgress(float progress, const std::string& text, bool animated) {
    if (!label_) {
        createViews();
        layoutIfNeeded();
    }
    label_->setNumberOfLines(progressBar_->isHidden() ? 2 : 1);
    setNeedsLayout();
    // The bar never runs backwards on screen.
    progressBar_->setProgress(progress, animated && progress > progressBar_->progress());
    label_->setText(text);
    setNeedsLayout();
}

void ToolbarStatusView::show(bool show, bool animated) {
    if (show == isShowing_) return;
    isShowing_ = show;
    const double alpha = show ? 1 : 0;
    auto apply = [this, alpha] {
        if (label_) label_->setAlpha(alpha);
        if (progressBar_) progressBar_->setAlpha(alpha);
    };
    if (animated)
        ui::View::animateWithDuration(kFadeDuration, apply);
    else
        apply();
}

void ToolbarStatusView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!label_) return;
    const auto b = bounds();
    label_->setFrame({0, 0, b.width(), b.height() * 100});
    resizeToText(*label_);
    progressBar_->sizeToFit();
    const double barHeight = progressBar_->isHidden() ? 0 : progressBar_->frame().height();
    const double labelHeight = label_->frame().height();
    const double top = (b.height() - (barHeight + labelHeight + 2)) * 0.5;
    auto integral = [](gfx::Rect r) {
        const double x0 = std::floor(r.x()), y0 = std::floor(r.y());
        return gfx::Rect(x0, y0, std::ceil(r.x() + r.width()) - x0, std::ceil(r.y() + r.height()) - y0);
    };
    label_->setFrame(integral({0, top, b.width(), labelHeight}));
    progressBar_->setFrame(integral({0, top + labelHeight + 2, b.width(), progressBar_->frame().height()}));
}
