#pragma once
// What the sync service's share screen (TBSyncMediaShareViewController, in the sync screens' room
// above this one) reports to the vault screen that opened it, and how that screen gets one made.
// The frame hands the maker in when it is made; a program without the frame has none, and the
// share entry then opens nothing.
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

// The share screen for the items, reporting to the delegate; null when the service cannot take
// them now (the screen has told the user why).
using TBSyncMediaShareScreenMaker = std::function<std::shared_ptr<ui::ViewController>(
    std::vector<std::shared_ptr<File>> files, std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate)>;
