#pragma once
// The application delegate on the iPad: builds the split frame (side bar and detail pane in the
// root split container) in place of the iPhone's layered frame, answers the current browsing
// screen from the detail pane, and chooses where the themed custom alerts show.
//
// Main thread only.

#include "Classes/Frame/OstrelAppDelegate.h"
#include "External/libraries/HXUI/CustomAlertView.h"

#include <memory>
#include <vector>

class MediaViewController;
class QNRootViewController;
class iPadDetailViewController;

class iPadOstrelAppDelegate : public OstrelAppDelegate, public CustomAlertViewContainerProvider {
public:
    iPadOstrelAppDelegate();
    ~iPadOstrelAppDelegate() override;

    // Builds the split frame, lays it out for the status bar's orientation and keeps a lock
    // screen that still shows above it.
    void setupSplitRootViewController() override;
    // A new side bar and a new detail pane, introduced to each other.
    virtual std::vector<ui::ViewController::Ptr> masterDetailControllers();
    // The detail pane's top screen when it is a browsing screen.
    std::shared_ptr<MediaViewController> currentMediaViewController() const;
    // The entry screen while it exists; else what the base container presents; else none while
    // a main interface stands (the alert's own default); else the base container's first subview.
    std::shared_ptr<ui::View> containerViewForCustomAlertView() override;

    std::shared_ptr<QNRootViewController> splitRootViewController() const;
    std::shared_ptr<iPadDetailViewController> detailViewController() const;
};
