#pragma once
// The video, audio and subtitle tracks of one server video, as the server lists them, with the
// chosen one of each checked. A subtitle track chosen here is fetched from the server (unless the
// server carries subtitles in the stream), parsed and kept on the video, and cached on disk per
// track, so choosing it again reads the cache. Nothing in the vault shows the screen; a host
// shows it in a popover or a modally presented navigation controller (actionDone closes that).
//
// The track lists and subtitles are fetched on threads of their own; the video item is changed
// and the table reloaded and alerts shown on the main thread.

#include "Platform/UIKit/TableViewController.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class File;
struct FileStreamInfo;

class VideoOptionsViewControllerDelegate {
public:
    virtual ~VideoOptionsViewControllerDelegate() = default;
    virtual void videoOptionsUpdatedSelection(bool /*video*/, bool /*audio*/, bool /*subtitle*/) {}
    // After a subtitle fetch ended, well or not.
    virtual void fetchedSubtitlesForFile(File&) {}
};

class VideoOptionsViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    enum Section { VideoSection = 0, AudioSection = 1, SubtitleSection = 2 };

    explicit VideoOptionsViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~VideoOptionsViewController() override;

    const std::shared_ptr<File>& video() const { return video_; }
    // Without track lists yet, their fetch starts and the table shows "Loading".
    void setVideo(std::shared_ptr<File> video);
    bool loading() const { return loading_; }
    std::weak_ptr<VideoOptionsViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<VideoOptionsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    static ui::Size getContentSizeForPopover() { return {250, 200}; }
    void actionDone();
    // A copy of the section's track list (the item's may be replaced meanwhile); none without one.
    std::optional<std::vector<FileStreamInfo>> streamArrayForSection(int section) const;

    // Background work; each runs on the calling thread and hands its results to the main thread.
    void fetchStreamInfo();
    void fetchAndParseSubtitle(const std::shared_ptr<File>& video);

    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    bool threeSections() const;
    void reloadOnMain();

    std::shared_ptr<File> video_;
    std::atomic<bool> loading_{false};
    std::weak_ptr<VideoOptionsViewControllerDelegate> delegate_;
};
