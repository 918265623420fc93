#include "Classes/support/VaultFixture.h"

#include "Classes/Model/MediaFile.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Pasteboard.h"

#include "support/Command.h"
#include "support/MainLoopWaits.h"

#include <fstream>
#include <vector>

namespace testsupport {

HeldQueue::HeldQueue() : queue_(fnd::DispatchQueue::serial("test.heldWorker")) {
    queue_->async([this] {
        std::unique_lock guard(lock_);
        released_.wait(guard, [&] { return open_; });
    });
}

HeldQueue::~HeldQueue() {
    release();
    queue_->drain();
}

void HeldQueue::release() {
    {
        std::lock_guard guard(lock_);
        open_ = true;
    }
    released_.notify_all();
}

VaultFixture::VaultFixture() {
    ApplicationCategories::resetForTesting();
    FileStore::resetForTesting();
    FileStore::useAsSingleton(false);
    ImageCache::resetForTesting();
    ui::Pasteboard::resetForTesting();
    library = FileStore::create("Media/ACCOUNT1", FileStore::kLibraryLocation, true);
    cache = FileStore::create("Thumbnails/ACCOUNT1", FileStore::kCacheLocation, true);
    fnd::FileManager::createDirectory(library->fsPath(), true);
    fnd::FileManager::createDirectory(cache->fsPath(), true);
    fnd::FileManager::createDirectory(scratch(""), true);
    fileSystem = std::make_shared<QNFileSystem>(library, cache);
    QNFileSystem::setCurrentAccountFileSystem(fileSystem);
    restartProcessor();
}

namespace {

// The screens' own picture loaders, stopped with the queues; the programs that link the screens
// add theirs (a model's program has none).
std::vector<void (*)()>& pictureWorkStops() {
    static std::vector<void (*)()> stops;
    return stops;
}

} // namespace

void addPictureWorkStop(void (*stop)()) { pictureWorkStops().push_back(stop); }

void stopPictureWork() {
    // A picture being made may ask for the queue again (the item's thumbnail job): that new queue
    // has only started to read its saved jobs, and is stopped in the next round.
    do {
        for (auto stop : pictureWorkStops()) stop();
        QNImageProcessor::stop();
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
        MediaFile::mediaQueue()->drain();
    } while (QNImageProcessor::stop());
}

void stopQueuedWork() {
    // Transfers first: a finished download or upload may still ask for a picture of its item.
    DownloadManager::resetForTesting();
    TBSyncManager::resetForTesting();
    stopPictureWork();
}

VaultFixture::~VaultFixture() {
    // Stopped first, and no new queue made: a held worker then never starts, a running one
    // finishes its job before the sandbox goes away, and nothing reloads the saved jobs there.
    QNImageProcessor::stop();
    held.reset();
    MediaFile::setProcessingLargeImageSource(nullptr);
    QNFileSystem::setCurrentAccountFileSystem(nullptr);
    ImageCache::resetForTesting();
    ui::Pasteboard::resetForTesting();
    fnd::RunLoop::main().runPending();
    // Whatever asked for the queue again while tearing down is stopped too, and the pictures of
    // this test's files still being made finish while its folders are there.
    stopQueuedWork();
    FileStore::resetForTesting();
    ApplicationCategories::resetForTesting();
}

void VaultFixture::restartProcessor(bool holdWorker, int workers) {
    std::unique_ptr<HeldQueue> previous = std::move(held);
    if (holdWorker) held = std::make_unique<HeldQueue>();
    // The old processor is retired before its held worker may start, so it runs nothing more.
    QNImageProcessor::resetForTesting(held ? held->queue() : nullptr, workers);
    if (previous) previous->release();
    waitForQueueLoaded();
}

void VaultFixture::waitForQueueLoaded() const {
    testsupport::turnMainLoopUntil(
        [] { return QNImageProcessor::defaultProcessor().processingQueue().has_value(); });
}

bool VaultFixture::waitForQueueIdle() const {
    return turnMainLoopUntil([] {
        auto& processor = QNImageProcessor::defaultProcessor();
        auto jobs = processor.processingQueue();
        return jobs && jobs->empty() && !processor.isRunning();
    });
}

std::string VaultFixture::scratch(const std::string& name) const {
    return sandbox.dir().file("scratch/" + name);
}

std::string VaultFixture::makePicture(const std::string& name, int width, int height,
                                      const std::string& options) const {
    const std::string path = scratch(name);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // A gradient, so that scaled pictures are not flat and orientation shows.
    const std::string command = "convert -size " + size + " gradient:red-blue " + options + " " +
                                shellQuote(path) + " 2>/dev/null";
    if (runCommand(command).status != 0) return {};
    return path;
}

std::string VaultFixture::makeFile(const std::string& name, const std::string& bytes) const {
    const std::string path = scratch(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string VaultFixture::identify(const std::string& path) {
    auto result = runCommand("identify -format '%wx%h' " + shellQuote(path) + "'[0]' 2>/dev/null");
    return result.status == 0 ? result.output : std::string();
}

std::string VaultFixture::plistXML(const std::string& path) {
    auto result = runCommand("plistutil -i " + shellQuote(path) + " -f xml 2>/dev/null");
    if (result.status != 0) result = runCommand("plistutil -i " + shellQuote(path) + " 2>/dev/null");
    return result.status == 0 ? result.output : std::string();
}

} // namespace testsupport
