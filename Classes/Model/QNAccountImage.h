#pragma once
// An account's avatar on the lock screen: a JPEG picture of the application's avatar bundle
// ("login-images.bundle" among the resources), named "login-*.jpg". The bundle's "@2x.jpg" and
// "thumb.jpg" files are variants of those pictures, not avatars of their own.

#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Bundle;
}

class QNAccountImage {
public:
    explicit QNAccountImage(std::string filename) : filename_(std::move(filename)) {}

    const std::string& filename() const { return filename_; }
    // The picture; null when the bundle has no such file or it does not decode.
    gfx::Image::Ptr image() const;
    gfx::Image::Ptr thumbnailImage() const { return image(); }

    // The avatar bundle, opened once for the process; null when the resources have none.
    static std::shared_ptr<fnd::Bundle> imageBundle();
    // Every avatar of the bundle, by file name.
    static std::vector<std::shared_ptr<QNAccountImage>> allImages();
    // Forgets the bundle opened (tests point the main bundle elsewhere).
    static void resetForTesting();

private:
    std::string filename_;
};
