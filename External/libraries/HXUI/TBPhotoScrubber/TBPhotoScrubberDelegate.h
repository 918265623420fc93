#pragma once
// What a photo scrubber tells the viewer.

#include <cstddef>

class TBPhotoScrubber;

class TBPhotoScrubberDelegate {
public:
    virtual ~TBPhotoScrubberDelegate() = default;
    virtual void photoScrubberDidSelectIndex(TBPhotoScrubber& scrubber, std::size_t index) = 0;
    virtual void photoScrubberTouchesEnded(TBPhotoScrubber& scrubber) { (void)scrubber; }
    // Called on the scrubber's queue when a strip picture is complete.
    virtual void photoScrubberDidGenerate(TBPhotoScrubber& scrubber) { (void)scrubber; }
};
