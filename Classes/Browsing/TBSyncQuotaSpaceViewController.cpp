#include "Classes/Browsing/TBSyncQuotaSpaceViewController.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncQuotaView.h"

FND_DEFINE_CLASS(TBSyncQuotaSpaceViewController, "TBSyncQuotaSpaceViewController", ui::ViewController, c) {
    (void)c;
}

void TBSyncQuotaSpaceViewController::loadView() {
    // The engine of the current account's sync store; every store shares the process's one, so
    // with no account open that one answers.
    const auto& security = QNSettings::sharedInstance().security();
    const auto account = security ? security->currentAccount() : nullptr;
    const auto fileSystem = account ? account->fileSystem() : nullptr;
    const auto store = fileSystem ? fileSystem->syncFileStore() : nullptr;
    const TBSyncQuota quota = store ? store->syncManager()->quota() : TBSyncManager::sharedInstance().quota();
    setView(TBSyncQuotaView::make({}, quota));
}

void TBSyncQuotaSpaceViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto shown = view()) {
        shown->setNeedsLayout();
        shown->layoutIfNeeded();
    }
}
