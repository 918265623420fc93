#pragma once
// The usage bar as the sync settings screen shows it; it draws exactly as TBSyncQuotaView.

#include "Classes/Sync/TBSyncQuotaView.h"

class QNSettingsTBSyncQuotaView : public TBSyncQuotaView {
    FND_OBJECT()
public:
    static std::shared_ptr<QNSettingsTBSyncQuotaView> make(gfx::Rect frame, const TBSyncQuota& quota);
    QNSettingsTBSyncQuotaView(gfx::Rect frame, const TBSyncQuota& quota) : TBSyncQuotaView(frame, quota) {}
};
