#pragma once
// Where a photo scrubber gets its photos. imageForIndex is also called on the scrubber's own
// queue while the strip is drawn, so it must be safe to call from there.

#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <optional>
#include <string>

class TBPhotoScrubber;

class TBPhotoScrubberDataSource {
public:
    virtual ~TBPhotoScrubberDataSource() = default;
    virtual std::size_t numberOfPhotosInScrubber(TBPhotoScrubber& scrubber) = 0;
    virtual gfx::Image::Ptr photoScrubberImageForIndex(TBPhotoScrubber& scrubber, std::size_t index) = 0;
    // None: no label on that side.
    virtual std::optional<std::string> leftLabelForPhotoScrubber(TBPhotoScrubber& scrubber) {
        (void)scrubber;
        return std::nullopt;
    }
    virtual std::optional<std::string> rightLabelForPhotoScrubber(TBPhotoScrubber& scrubber) {
        (void)scrubber;
        return std::nullopt;
    }
};
