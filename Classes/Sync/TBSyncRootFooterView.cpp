#include "Classes/Sync/TBSyncRootFooterView.h"

#include "Classes/TBSync/TBSyncFileStoreQuota.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cmath>

FND_DEFINE_CLASS(TBSyncRootFooterView, "TBSyncRootFooterView", QuotaFooterView, c) { (void)c; }

std::shared_ptr<TBSyncRootFooterView> TBSyncRootFooterView::make(gfx::Rect frame) {
    auto footer = std::make_shared<TBSyncRootFooterView>(frame);
    footer->start();
    return footer;
}

TBSyncRootFooterView::TBSyncRootFooterView(gfx::Rect frame)
    : QuotaFooterView(frame), manager_(TBSyncManager::sharedPointer()) {}

void TBSyncRootFooterView::start() {
    std::weak_ptr<TBSyncRootFooterView> weak = sharedSelf<TBSyncRootFooterView>();
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {kTBSyncRegistrationStatusUpdated, kTBSyncManagerQuotaUpdated})
        center.addObserver(this, name, nullptr, [weak](const fnd::Notification&) {
            if (auto footer = weak.lock()) footer->refresh();
        });
    refresh();
}

void TBSyncRootFooterView::refresh() {
    if (!manager_) return;
    accountLabel()->setText(manager_->email().value_or(std::string()));
    const auto state = manager_->userState();
    const TBSyncQuota quota = state ? state->quota() : TBSyncQuota();
    if (quota.total() == 0) {
        quotaLabel()->setText(TBSyncFileStoreQuota::kUnknownQuota);
        quotaProgress()->setProgress(0);
    } else {
        // Multiplied first, as the store's usage line: 7 of 100 reads 7 %.
        const auto percent = static_cast<long long>(std::ceil(double(quota.used()) * 100.0 / double(quota.total())));
        quotaLabel()->setText(std::to_string(percent) + "% Of Quota Used");
        if (manager_->quotaExceeded())
            quotaProgress()->setProgress(1.0);
        else
            showProgress(quota.used() / quota.total());
    }
    setNeedsLayout();
}
