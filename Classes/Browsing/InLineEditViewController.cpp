#include "Classes/Browsing/InLineEditViewController.h"

#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Model/MediaFile.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"

FND_DEFINE_CLASS(InLineEditViewController, "InLineEditViewController", ui::ViewController, c) { c.factory(); }

void InLineEditViewController::inLineEditFile(const std::shared_ptr<MediaFile>& file,
                                              const std::shared_ptr<SafeMediaViewController>& host,
                                              bool forceBreakout) {
    file_ = file;
    safeMediaViewController_ = host;
    forceBreakout_ = forceBreakout;
    wasClosed_ = false;
}

void InLineEditViewController::close() {
    if (wasClosed_) return;
    wasClosed_ = true;
    // The host may drop its last reference to the editor while it hears of the close.
    auto keep = sharedSelf<InLineEditViewController>();
    breakView_.reset();
    if (auto d = delegate()) d->inLineEditViewControllerDidEnd();
    if (auto d = delegate()) d->inLineEditViewControllerDidClose();
}
