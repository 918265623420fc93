#pragma once
// Told by a browsing screen about plays, long presses and finished loads. Every call is optional;
// mediaControllerPlayFile answers std::nullopt when the delegate does not take plays.

#include <memory>
#include <optional>

class File;
class MediaViewController;

class MediaViewControllerDelegate {
public:
    virtual ~MediaViewControllerDelegate() = default;

    // true: the delegate showed the item itself.
    virtual std::optional<bool> mediaControllerPlayFile(const std::shared_ptr<File>& file) {
        (void)file;
        return std::nullopt;
    }
    virtual void mediaControllerDidLongPress() {}
    virtual void mediaControllerFinishedLoading() {}
};
