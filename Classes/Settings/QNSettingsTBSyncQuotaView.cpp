#include "Classes/Settings/QNSettingsTBSyncQuotaView.h"

FND_DEFINE_CLASS(QNSettingsTBSyncQuotaView, "QNSettingsTBSyncQuotaView", TBSyncQuotaView, c) {
    (void)c;
}

std::shared_ptr<QNSettingsTBSyncQuotaView> QNSettingsTBSyncQuotaView::make(gfx::Rect frame, const TBSyncQuota& quota) {
    auto view = std::make_shared<QNSettingsTBSyncQuotaView>(frame, quota);
    view->build();
    return view;
}
