#include "Classes/Browsing/QuotaFooterView.h"

#include "Classes/Browsing/TotalCountView.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cmath>

FND_DEFINE_CLASS(QuotaFooterView, "QuotaFooterView", ui::View, c) {
    c.setter("setQuotaProgressFilledImage:", &QuotaFooterView::setQuotaProgressFilledImage);
    c.setter("setQuotaProgressFullImage:", &QuotaFooterView::setQuotaProgressFullImage);
    c.setter("setQuotaProgressEmptyImage:", &QuotaFooterView::setQuotaProgressEmptyImage);
    c.setter("setQuotaLabelTextAttributes:", &QuotaFooterView::setQuotaLabelTextAttributes);
    c.setter("setAccountLabelTextAttributes:", &QuotaFooterView::setAccountLabelTextAttributes);
}

std::shared_ptr<QuotaFooterView> QuotaFooterView::make(gfx::Rect frame, std::shared_ptr<FileStoreQuotaProtocol> quota) {
    auto footer = std::make_shared<QuotaFooterView>(frame, std::move(quota));
    footer->start();
    return footer;
}

QuotaFooterView::QuotaFooterView(gfx::Rect frame, std::shared_ptr<FileStoreQuotaProtocol> quota)
    : QuotaFooterView(frame) {
    quota_ = std::move(quota);
}

QuotaFooterView::QuotaFooterView(gfx::Rect frame) : ui::View(frame) {
    quotaProgress_ = std::make_shared<ui::ProgressView>();
    addSubview(quotaProgress_);

    quotaLabel_ = std::make_shared<ui::Label>();
    quotaLabel_->setFont(gfx::Font::boldSystemFont(14));
    quotaLabel_->setBackgroundColor(gfx::Color::clear());
    quotaLabel_->setTextAlignment(ui::TextAlignment::Center);
    quotaLabel_->setTextColor(colorWithHexString("8f8f8f").value_or(gfx::Color::white(0.56)));
    addSubview(quotaLabel_);

    accountLabel_ = std::make_shared<ui::Label>();
    accountLabel_->setFont(gfx::Font::systemFont(14));
    accountLabel_->setBackgroundColor(gfx::Color::clear());
    accountLabel_->setTextAlignment(ui::TextAlignment::Center);
    accountLabel_->setTextColor(colorWithHexString("afafaf").value_or(gfx::Color::white(0.69)));
    addSubview(accountLabel_);
}

QuotaFooterView::~QuotaFooterView() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void QuotaFooterView::start() {
    std::weak_ptr<QuotaFooterView> weak = sharedSelf<QuotaFooterView>();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kFileStoreQuotaUpdated, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto footer = weak.lock()) footer->refresh();
                                                         });
    refresh();
}

void QuotaFooterView::setTotalCountView(std::shared_ptr<TotalCountView> view) {
    if (totalCountView_ && totalCountView_ != view) totalCountView_->removeFromSuperview();
    totalCountView_ = std::move(view);
    setNeedsLayout();
}

void QuotaFooterView::setQuotaProgressFilledImage(gfx::Image::Ptr image) {
    filledImage_ = std::move(image);
    quotaProgress_->setProgressImage(filledImage_);
    refresh();
    setNeedsLayout();
}

void QuotaFooterView::setQuotaProgressEmptyImage(gfx::Image::Ptr image) {
    emptyImage_ = std::move(image);
    quotaProgress_->setTrackImage(emptyImage_ ? emptyImage_->stretchable(50, 0) : nullptr);
    refresh();
    setNeedsLayout();
}

void QuotaFooterView::setQuotaLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes) {
    if (attributes) HXTheme::applyTextAttributes(*attributes, *quotaLabel_);
}

void QuotaFooterView::setAccountLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes) {
    if (attributes) HXTheme::applyTextAttributes(*attributes, *accountLabel_);
}

void QuotaFooterView::showProgress(float progress) {
    quotaProgress_->setProgressImage(progress >= kFullFrom && fullImage_ ? fullImage_ : filledImage_);
    quotaProgress_->setProgress(progress);
}

void QuotaFooterView::refresh() {
    quotaLabel_->setText(std::string());
    if (quota_) {
        accountLabel_->setText(quota_->title());
        quotaLabel_->setText(quota_->quotaDescription());
        if (quota_->isExceeded())
            quotaProgress_->setProgress(1.0);
        else
            showProgress(quota_->percentUsed());
    }
    setNeedsLayout();
}

void QuotaFooterView::layoutSubviews() {
    const double w = bounds().width();
    // Asked for 50 points, the platform's bar keeps its own height.
    const double barHeight = quotaProgress_->sizeThatFits({kBarWidth, kBarHeight}).height;
    quotaProgress_->setFrame({std::round((w - kBarWidth) / 2), std::round(kBarY), kBarWidth, barHeight});
    quotaLabel_->setFrame({0, barHeight + 33, w, kLabelHeight});
    double below = quotaLabel_->frame().maxY();
    const bool account = !accountLabel_->text().empty();
    accountLabel_->setHidden(!account);
    if (account) {
        accountLabel_->setFrame({0, below + 2, w, kLabelHeight});
        below = accountLabel_->frame().maxY();
    }
    if (totalCountView_) {
        if (!totalCountView_->superview()) addSubview(totalCountView_);
        totalCountView_->setFrame({0, below, w, kCountHeight});
    }
    ui::View::layoutSubviews();
}
