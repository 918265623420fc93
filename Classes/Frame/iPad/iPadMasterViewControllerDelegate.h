#pragma once
// What the iPad side bar tells the detail pane: the place the owner chose (a group header, a row,
// the footer's buttons) and when the arrow should point again. Every call is optional.

#include <memory>
#include <optional>
#include <string>

class File;
class Folder;
namespace ui {
class View;
}

class iPadMasterViewControllerDelegate {
public:
    virtual ~iPadMasterViewControllerDelegate() = default;

    // A root folder of the library, iCloud or the shared area; none: the group's header.
    virtual void masterViewSelectedLocalTitle(const std::shared_ptr<Folder>& folder) { (void)folder; }
    virtual void masterViewSelectedCloudTitle(const std::shared_ptr<Folder>& folder) { (void)folder; }
    virtual void masterViewSelectedTBSyncTitle(const std::shared_ptr<Folder>& folder) { (void)folder; }
    // The streaming header (none) or the conversion row (its fixed token).
    virtual void masterViewSelectedStreamingTitle(const std::optional<std::string>& title) { (void)title; }
    virtual void masterViewSelectedStreamingFolder(const std::shared_ptr<File>& folder) { (void)folder; }
    virtual void masterViewSelectedStreamingGetConnected() {}
    virtual void masterViewSelectedTBSyncGetConnected() {}
    virtual void masterViewSelectedSettings(const std::shared_ptr<ui::View>& sender) { (void)sender; }
    virtual void masterViewSelectedAccount(const std::shared_ptr<ui::View>& sender) { (void)sender; }
    virtual void updateSideBarArrow() {}
};
