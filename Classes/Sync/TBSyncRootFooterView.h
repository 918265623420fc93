#pragma once
// A usage footer that reads the engine directly (its e-mail and its user state's usage) rather
// than a store's usage object, following the engine's registration and usage notifications.
// No screen makes one: the shared screens use QuotaFooterView over the store's usage.
//
// Main thread only.

#include "Classes/Browsing/QuotaFooterView.h"

#include <memory>

class TBSyncManager;

class TBSyncRootFooterView : public QuotaFooterView {
    FND_OBJECT()
public:
    // initWithFrame: (observing starts here, so make it through this).
    static std::shared_ptr<TBSyncRootFooterView> make(gfx::Rect frame);
    explicit TBSyncRootFooterView(gfx::Rect frame);

    const std::shared_ptr<TBSyncManager>& manager() const { return manager_; }

    void refresh() override;

protected:
    void start() override;

private:
    std::shared_ptr<TBSyncManager> manager_;
};
