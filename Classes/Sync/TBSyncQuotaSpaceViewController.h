#pragma once
// A screen that is just the current account's sync usage bar, with the engine's working figures
// as they are when its view is made. Main thread.

#include "Platform/UIKit/ViewController.h"

#include <memory>

class TBSyncQuotaView;

class TBSyncQuotaSpaceViewController : public ui::ViewController {
    FND_OBJECT()
public:
    TBSyncQuotaSpaceViewController() = default;

    // Never set: the view itself is the usage view.
    const std::shared_ptr<TBSyncQuotaView>& quotaView() const { return quotaView_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<TBSyncQuotaView> quotaView_;
};
