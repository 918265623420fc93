#pragma once
// The platform's picker of camera captures. There is no camera on this machine: the stand-in
// camera is a configured file, a picture (JPEG, PNG...) or a clip, that a "capture" hands over as
// if it had just been taken. With none configured the camera source is unavailable, as on a device
// without a camera. The file comes from setCameraCapture(), or from the environment variable
// TAMBLOR_CAMERA when nothing was set.
//
// A captured clip is handed over as a copy in the temporary folder under a unique name, so the
// receiver may move it; a captured picture is handed over decoded.
//
// Main thread only, except the configuration, which is guarded.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ImagePickerController;

inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";

enum class ImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// What a capture hands over: its media type (kUTTypeImage or kUTTypeMovie), the clip's file for a
// movie, the picture for an image. A failed capture holds neither.
struct ImagePickerResult {
    std::string mediaType;
    std::optional<fnd::URL> mediaURL;
    gfx::Image::Ptr originalImage;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerResult& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) { (void)picker; }
};

class ImagePickerController : public ViewController {
    FND_OBJECT()
public:
    ImagePickerController();

    // The camera source is available only while a capture file is configured and exists; the
    // photo library and saved-photos sources are the photo-library import's, not this picker's.
    static bool isSourceTypeAvailable(ImagePickerControllerSourceType type);
    static void setCameraCapture(std::optional<std::string> path);
    static std::optional<std::string> cameraCapture();
    static void resetForTesting();

    ImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerControllerSourceType type) { sourceType_ = type; }
    int videoQuality() const { return videoQuality_; }
    void setVideoQuality(int quality) { videoQuality_ = quality; }
    double videoMaximumDuration() const { return videoMaximumDuration_; }
    void setVideoMaximumDuration(double seconds) { videoMaximumDuration_ = seconds; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

    // Takes the configured capture and tells the delegate. A clip longer than the maximum duration
    // is still handed over whole: the stand-in does not cut. False (and nothing told) when the
    // camera is unavailable or the capture cannot be read.
    bool takePicture();
    // The user's Cancel: the delegate hears of it.
    void cancel();

    void viewDidLoad() override;

private:
    ImagePickerControllerSourceType sourceType_ = ImagePickerControllerSourceType::PhotoLibrary;
    int videoQuality_ = 1;
    double videoMaximumDuration_ = 600;
    bool allowsEditing_ = false;
    std::vector<std::string> mediaTypes_{kUTTypeImage};
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

} // namespace ui
