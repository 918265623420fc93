#pragma once
// Reads encoded pictures (JPEG, PNG, GIF, TIFF, BMP, JPEG 2000): their size and orientation from
// the headers alone, their pixels, every frame of an animation, and bounded-size thumbnails that
// never decode more of a JPEG than the asked size needs (DCT scaling, then a filtered reduction).
//
// A source holds the encoded bytes; decoding happens on each call. Safe to use from one thread
// at a time; separate sources decode in parallel.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gfx {

class ImageSource {
public:
    using Type = codec::Format;

    struct Properties {
        int pixelWidth = 0;
        int pixelHeight = 0;
        // EXIF orientation 1-8 (1 when the file names none, or a value outside 1-8).
        int orientation = 1;
        bool hasAlpha = false;
    };

    struct ThumbnailOptions {
        int maxPixelSize = 0;                // longest side of the result; 0: the image's own size
        bool transformByOrientation = false; // turn the pixels upright
        bool alwaysFromImage = true;         // embedded previews are never used here anyway
    };

    // Null when the file cannot be read or holds no known format.
    static std::shared_ptr<ImageSource> fromFile(const std::string& path);
    static std::shared_ptr<ImageSource> fromData(fnd::Data data);

    Type type() const { return type_; }
    // The number of images (frames of a GIF; 1 otherwise).
    std::size_t count() const;
    // From the headers only; none for a damaged header.
    std::optional<Properties> properties() const;
    // The properties of a picture file as fromFile(path)->properties() answers them, reading no
    // more of a JPEG than its headers.
    static std::optional<Properties> propertiesOfFile(const std::string& path);
    // The same of a file that holds all of its picture's data (as isComplete() tells), else none.
    // A JPEG is walked through a window, never held whole.
    static std::optional<Properties> propertiesOfCompleteFile(const std::string& path);
    // Whether the file holds all of its picture's data, as far as its structure tells without
    // decoding: false for a JPEG cut short. Other formats answer true.
    bool isComplete() const;

    // The stored pixels (not turned); null when they cannot be decoded.
    std::shared_ptr<Bitmap> bitmap(std::size_t index = 0) const;
    // Every frame with its delay (one frame, no delay, for still images).
    std::vector<codec::Frame> frames() const;
    // A bitmap no larger than maxPixelSize on its longer side, never enlarged.
    std::shared_ptr<Bitmap> thumbnail(const ThumbnailOptions& options) const;
    // The picture as an image at a scale: the file's orientation kept as the image's, several
    // frames as an animated image.
    Image::Ptr image(double scale = 1) const;

    const fnd::Data& data() const { return data_; }

private:
    static std::optional<std::pair<Properties, Type>> propertiesAndTypeOfFile(const std::string& path);
    ImageSource(fnd::Data data, Type type) : data_(std::move(data)), type_(type) {}

    fnd::Data data_;
    Type type_ = Type::Unknown;
};

} // namespace gfx
