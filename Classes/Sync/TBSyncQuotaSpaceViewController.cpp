#include "Classes/Sync/TBSyncQuotaSpaceViewController.h"

#include "Classes/Sync/TBSyncQuotaView.h"
#include "Classes/TBSync/TBSyncManager.h"

FND_DEFINE_CLASS(TBSyncQuotaSpaceViewController, "TBSyncQuotaSpaceViewController", ui::ViewController, c) {
    (void)c;
}

void TBSyncQuotaSpaceViewController::loadView() {
    // Every account's sync store uses the process's one engine.
    setView(TBSyncQuotaView::make({}, TBSyncManager::sharedInstance().quota()));
}

void TBSyncQuotaSpaceViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto shown = view()) {
        shown->setNeedsLayout();
        shown->layoutIfNeeded();
    }
}
