#include "Classes/Frame/OstrelAppDelegate.h"

#include "Classes/Model/QNDownloadManager.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Platform/Foundation/DispatchQueue.h"

OstrelAppDelegate::OstrelAppDelegate() {
    dispatchQueue();
    // Before anything asks for the download queue: it must be the vault's from its first use.
    QNDownloadManager::install();
}

const std::shared_ptr<fnd::DispatchQueue>& OstrelAppDelegate::dispatchQueue() {
    static const std::shared_ptr<fnd::DispatchQueue> queue = fnd::DispatchQueue::serial(kMediaQueueLabel);
    return queue;
}

void OstrelAppDelegate::applicationDidBecomeActive(ui::Application&) {
    QNImageProcessor::defaultProcessor().applicationBecameActive();
}
