#pragma once
// What the sync service's share screen (TBSyncMediaShareViewController, in the sync screens' room
// above this one) reports to the vault screen that opened it. The vault screen gets one made
// through the screen opener (ScreenOpener::syncShare); a program without the frame has none, and
// the share entry then opens nothing.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

#include <functional>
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
