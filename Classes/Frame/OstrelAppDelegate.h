#pragma once
// The application's delegate. For now it carries what the vault relies on at launch: it hands out
// the model's media queue (MediaFile::mediaQueue), restarts the thumbnail job queue each time the
// application becomes active, and runs the FTP server as general settings arriving from iCloud
// ask. Making it installs the vault's download queue.

#include "Platform/UIKit/ApplicationDelegate.h"

#include <memory>

namespace fnd {
class DispatchQueue;
}

class OstrelAppDelegate : public ui::ApplicationDelegate {
public:
    OstrelAppDelegate();
    ~OstrelAppDelegate() override;

    // The media queue (MediaFile::mediaQueue).
    static const std::shared_ptr<fnd::DispatchQueue>& dispatchQueue();

    void applicationDidBecomeActive(ui::Application& app) override;
};
