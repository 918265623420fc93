#pragma once
// What the parts of a browsing screen (MediaViewController) share: the screen they belong to, held
// by reference (the screen owns each part and outlives it), and no copies. A part handed out as a
// delegate is handed out with the screen's own ownership (shared()): whoever holds the delegate
// holds the screen, as when the screen was the delegate itself.
//
// A part derives from MediaScreenPart<itself> and takes its constructor
// (using MediaScreenPart::MediaScreenPart).

#include <memory>

class MediaViewController;

class MediaScreenPartBase {
public:
    MediaScreenPartBase(const MediaScreenPartBase&) = delete;
    MediaScreenPartBase& operator=(const MediaScreenPartBase&) = delete;

protected:
    explicit MediaScreenPartBase(MediaViewController& screen) : screen_(screen) {}
    ~MediaScreenPartBase() = default;
    // The screen's ownership; none while nothing holds the screen.
    std::shared_ptr<MediaViewController> screenOwnership() const;

    MediaViewController& screen_;
};

template <class Part> class MediaScreenPart : public MediaScreenPartBase {
public:
    explicit MediaScreenPart(MediaViewController& screen) : MediaScreenPartBase(screen) {}

    // This part, held with the screen's ownership.
    std::shared_ptr<Part> shared() { return {screenOwnership(), static_cast<Part*>(this)}; }
};
