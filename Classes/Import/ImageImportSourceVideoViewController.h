#pragma once
// The chooser's "Video" source: a frame of the video itself, picked on a filmstrip.

#include "Classes/Import/ImageImportSourceViewController.h"
#include "Classes/Import/VideoFramePickerViewController.h"

class ImageImportSourceVideoViewController : public ImageImportSourceViewController,
                                             public VideoFramePickerViewControllerDelegate {
    FND_OBJECT()
public:
    static std::shared_ptr<ImageImportSourceVideoViewController> make();
    ImageImportSourceVideoViewController() = default;
    ~ImageImportSourceVideoViewController() override;

    std::shared_ptr<VideoFramePickerViewController> picker() const {
        return std::static_pointer_cast<VideoFramePickerViewController>(rootViewController());
    }
    void videoFramePicker(VideoFramePickerViewController& picker, const gfx::Image::Ptr& image) override;
};
