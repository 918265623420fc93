#include "Classes/Browsing/TBSyncQuotaSpaceViewController.h"

#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncQuotaView.h"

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
