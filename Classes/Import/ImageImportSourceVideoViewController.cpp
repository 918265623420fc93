#include "Classes/Import/ImageImportSourceVideoViewController.h"

FND_DEFINE_CLASS(ImageImportSourceVideoViewController, "ImageImportSourceVideoViewController",
                 ImageImportSourceViewController, c) {}

std::shared_ptr<ImageImportSourceVideoViewController> ImageImportSourceVideoViewController::make() {
    auto source = std::make_shared<ImageImportSourceVideoViewController>();
    auto picker = std::make_shared<VideoFramePickerViewController>();
    picker->setDelegate(std::static_pointer_cast<VideoFramePickerViewControllerDelegate>(source));
    source->setRootViewController(picker);
    source->setTitle("Video");
    return source;
}

ImageImportSourceVideoViewController::~ImageImportSourceVideoViewController() {
    if (auto p = picker()) p->setDelegate({});
}

void ImageImportSourceVideoViewController::videoFramePicker(VideoFramePickerViewController&,
                                                            const gfx::Image::Ptr& image) {
    pickImage(image);
}
