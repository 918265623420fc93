#pragma once
// Copies media items into one of the sync service's shared folders. The service is ready only
// once this device is registered with it; before that validateService explains why and answers
// false, and the caller shows nothing. While shown, the screen lists the items to be shared with
// Cancel; the delegate hears how it ended.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class File;
class TBSyncMediaShareViewController;

class TBSyncMediaShareViewControllerDelegate {
public:
    virtual ~TBSyncMediaShareViewControllerDelegate() = default;
    virtual void tbsyncShareDidCancel(TBSyncMediaShareViewController& controller) = 0;
    virtual void tbsyncShareDidFinish(TBSyncMediaShareViewController& controller) = 0;
    virtual void tbsyncShareShowViewController(const std::shared_ptr<ui::ViewController>& controller) = 0;
    virtual void tbsyncShareHideViewController() = 0;
};

class TBSyncMediaShareViewController : public ui::ViewController {
    FND_OBJECT()
public:
    TBSyncMediaShareViewController();

    const std::vector<std::shared_ptr<File>>& shareFiles() const { return shareFiles_; }
    void setShareFiles(std::vector<std::shared_ptr<File>> files) { shareFiles_ = std::move(files); }
    std::shared_ptr<TBSyncMediaShareViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncMediaShareViewControllerDelegate> d) { delegate_ = std::move(d); }

    // True when the service can take the items; otherwise an alert says why.
    bool validateService();
    void actionCancel();

protected:
    void viewDidLoad() override;

private:
    std::vector<std::shared_ptr<File>> shareFiles_;
    std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate_;
};
