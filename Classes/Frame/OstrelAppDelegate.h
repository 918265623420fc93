#pragma once
// The application's delegate. For now it carries what the vault items rely on: the serial media
// queue on which photos, videos and video links opened from a store make their thumbnails and
// previews and probe their durations, and the restart of the thumbnail job queue each time the
// application becomes active. Making it installs the vault's download queue.

#include "Platform/UIKit/ApplicationDelegate.h"

#include <memory>

namespace fnd {
class DispatchQueue;
}

class OstrelAppDelegate : public ui::ApplicationDelegate {
public:
    static constexpr const char* kMediaQueueLabel = "com.brellix.tamblor.imageQueue";

    OstrelAppDelegate();

    // The media queue: one serial queue, made once and kept for the life of the process.
    static const std::shared_ptr<fnd::DispatchQueue>& dispatchQueue();

    void applicationDidBecomeActive(ui::Application& app) override;
};
