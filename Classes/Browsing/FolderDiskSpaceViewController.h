#pragma once
// How the device's storage is used, as a stacked bar with a legend: the system's share, the rest
// of the library (or the library), the folder (or iCloud) and the free space. Opened from the
// count row of a vault folder screen; with no folder (the root list) it shows the library and
// iCloud. The sizes are measured by walking the directories on a global queue while a spinner
// shows; leaving the view stops the walks between two entries.
//
// Threads: the view on the main thread; setupSegments and folderSize on any thread.
// shouldStopLoading may be set from the main thread while a walk reads it.

#include "Platform/UIKit/ViewController.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Folder;
class HXStackBar;
class HXStackBarLegend;
class HXStackBarSegment;
namespace ui {
class ActivityIndicatorView;
class Label;
} // namespace ui

class FolderDiskSpaceViewController : public ui::ViewController {
    FND_OBJECT()
public:
    using Segments = std::vector<std::shared_ptr<HXStackBarSegment>>;

    // Byte counts the segments are made of.
    struct Sizes {
        std::uint64_t total = 0, free = 0, folder = 0, library = 0, cloud = 0;
    };

    // Shares below these are raised to them so a small part stays visible.
    static constexpr double kMinimumOtherShare = 0.025;
    static constexpr double kMinimumFolderShare = 0.015;

    explicit FolderDiskSpaceViewController(std::shared_ptr<Folder> folder);
    ~FolderDiskSpaceViewController() override;

    // Size and free space of the file system holding the application's home.
    std::uint64_t totalDiskSpace() const;
    std::uint64_t freeDiskSpace() const;
    // Sum of the sizes of every file and folder below the path (the path itself not counted),
    // symbolic links counted as links; 0 for none, or once shouldStopLoading is set.
    std::uint64_t folderSize(const std::optional<std::string>& path) const;
    // "1022 bytes", "1.0 KB", "3.4 MB", "1.2 GB" (no larger unit).
    static std::string formatSize(std::uint64_t bytes);
    // Measures and returns the four segments.
    Segments setupSegments();
    // The four segments for measured sizes; with a folder the bar shows the folder's share.
    static Segments segmentsForSizes(const Sizes& sizes, bool withFolder);
    void loadDiskUsage();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    bool shouldStopLoading() const { return shouldStopLoading_; }
    void setShouldStopLoading(bool stop) { shouldStopLoading_ = stop; }
    bool isLoading() const { return isLoading_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& loadingActivityView() const {
        return loadingActivityView_;
    }
    const std::shared_ptr<ui::Label>& loadingLabel() const { return loadingLabel_; }
    const std::shared_ptr<Folder>& folder() const { return folder_; }
    const std::shared_ptr<HXStackBar>& stackBar() const { return stackBar_; }
    const std::shared_ptr<HXStackBarLegend>& stackBarLegend() const { return stackBarLegend_; }

private:
    // Written on the main thread while a walk on the global queue reads it.
    std::atomic<bool> shouldStopLoading_{false};
    std::shared_ptr<ui::ActivityIndicatorView> loadingActivityView_;
    bool isLoading_ = false;
    std::shared_ptr<ui::Label> loadingLabel_;
    std::shared_ptr<Folder> folder_;
    std::shared_ptr<HXStackBar> stackBar_;
    std::shared_ptr<HXStackBarLegend> stackBarLegend_;
};
