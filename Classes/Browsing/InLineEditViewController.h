#pragma once
// The in-place editor of one item's name on a vault folder screen. The screen creates one per
// edit, becomes its delegate and starts it; `close` ends the edit once, after which the delegate
// hears didEnd and then didClose. For now the editor holds the edit's state only: the rename field
// and the break-open panel come with the rename itself.
//
// Main thread only.

#include "Classes/Browsing/InLineEditViewControllerDelegate.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class HXBreakViewController;
class MediaFile;
class SafeMediaViewController;

class InLineEditViewController : public ui::ViewController {
    FND_OBJECT()
public:
    InLineEditViewController() = default;

    // Starts the edit of `file` on `host`; `forceBreakout` asks for the panel even in a list.
    void inLineEditFile(const std::shared_ptr<MediaFile>& file, const std::shared_ptr<SafeMediaViewController>& host,
                        bool forceBreakout);
    // Ends the edit once; later calls do nothing.
    void close();

    const std::shared_ptr<MediaFile>& file() const { return file_; }
    bool forceBreakout() const { return forceBreakout_; }
    bool wasClosed() const { return wasClosed_; }
    // The open panel; none while editing in place or once closed.
    const std::shared_ptr<HXBreakViewController>& breakView() const { return breakView_; }
    bool supressHideOnKeyboard() const { return supressHideOnKeyboard_; }
    void setSupressHideOnKeyboard(bool on) { supressHideOnKeyboard_ = on; }
    std::shared_ptr<InLineEditViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<InLineEditViewControllerDelegate> d) { delegate_ = std::move(d); }

protected:
    void setBreakView(std::shared_ptr<HXBreakViewController> panel) { breakView_ = std::move(panel); }

private:
    std::shared_ptr<MediaFile> file_;
    std::weak_ptr<SafeMediaViewController> safeMediaViewController_;
    std::shared_ptr<HXBreakViewController> breakView_;
    bool forceBreakout_ = false;
    bool wasClosed_ = false;
    bool supressHideOnKeyboard_ = false;
    std::weak_ptr<InLineEditViewControllerDelegate> delegate_;
};
