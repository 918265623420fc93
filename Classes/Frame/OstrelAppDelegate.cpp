#include "Classes/Frame/OstrelAppDelegate.h"

#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNDownloadManager.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/QNSettings.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"

OstrelAppDelegate::OstrelAppDelegate() {
    dispatchQueue();
    // Before anything asks for the download queue: it must be the vault's from its first use.
    QNDownloadManager::install();
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, QNSettings::kGeneralSettingsFromiCloudNotification, nullptr,
        [](const fnd::Notification&) { QNFTPServerManager::sharedInstance().checkServerState(); });
}

OstrelAppDelegate::~OstrelAppDelegate() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

const std::shared_ptr<fnd::DispatchQueue>& OstrelAppDelegate::dispatchQueue() {
    return MediaFile::mediaQueue();
}

void OstrelAppDelegate::applicationDidBecomeActive(ui::Application&) {
    QNImageProcessor::defaultProcessor().applicationBecameActive();
}
