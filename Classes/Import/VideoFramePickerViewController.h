#pragma once
// The chooser's "Video" source screen: the filmstrip's cells are fed with small frames of the
// video (60-point squares at screen scale, one bulk run at a time), and a time the finger rests on
// for 0.1 s is made into a full-size frame in the background, shown and handed to the delegate.
// Each full-size job is stamped: only the latest request's frame is shown and handed on, whichever
// job finishes last; a frame that cannot be made changes nothing.
//
// Main thread only; frames are made on background threads.

#include "Classes/Import/HXVideoFramePickerViewDelegate.h"
#include "Classes/Browsing/ImageImportViewControllerDelegate.h"
#include "Classes/Import/VideoFramePickerView.h"
#include "Platform/UIKit/ViewController.h"

#include <atomic>
#include <cstdint>
#include <memory>

class Video;
class VideoFramePickerViewController;

class VideoFramePickerViewControllerDelegate {
public:
    virtual ~VideoFramePickerViewControllerDelegate() = default;
    virtual void videoFramePicker(VideoFramePickerViewController& picker, const gfx::Image::Ptr& image) = 0;
};

class VideoFramePickerViewController : public ui::ViewController,
                                       public MediaThumbnailImportViewControllerSource,
                                       public HXVideoFramePickerViewDelegate {
    FND_OBJECT()
public:
    // Seconds a chosen time must rest before its full-size frame is made.
    static constexpr double kRestDelay = 0.1;
    // Points of a cell's frame request (times the screen scale).
    static constexpr double kCellFrameSize = 60;

    VideoFramePickerViewController() = default;
    ~VideoFramePickerViewController() override;

    // Takes a Video only; other items are ignored.
    void setMediaFile(const std::shared_ptr<MediaFile>& file) override;
    const std::shared_ptr<Video>& video() const { return video_; }
    void setVideo(std::shared_ptr<Video> video) { video_ = std::move(video); }
    std::shared_ptr<VideoFramePickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VideoFramePickerViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<VideoFramePickerView> vfpView() const { return vfpView_; }

    // Starts a full-size frame job for the time.
    void applyFrameAtTime(float seconds);
    // Full-size jobs started so far, and the pixel size the last one asked for.
    int frameJobCount() const { return frameJobs_.load(); }
    // Full-size jobs whose result has come back to the main thread (shown or superseded).
    int finishedFrameJobCount() const { return finishedJobs_; }
    fnd::Size lastFrameRequestSize() const { return lastRequestSize_; }

    void imagesForframePicker(HXVideoFramePickerView& picker, const std::vector<float>& times,
                              CellHandler handler) override;
    void framePicker(HXVideoFramePickerView& picker, double time) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    std::shared_ptr<VideoFramePickerView> vfpView_;
    std::shared_ptr<Video> video_;
    std::weak_ptr<VideoFramePickerViewControllerDelegate> delegate_;
    std::atomic<int> frameJobs_{0};
    std::uint64_t latestJob_ = 0;
    int finishedJobs_ = 0;
    fnd::Size lastRequestSize_{};
};
