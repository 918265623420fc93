#include "Classes/Model/QNDownloadManager.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsConversion.h"
#include "Classes/Model/Video.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>

FND_DEFINE_CLASS(QNDownloadManager, "QNDownloadManager", DownloadManager, c) {}

namespace {

// Room is kept below the 255 bytes of a file name for the extension, a " - n" conflict suffix and
// the metadata list's "." and ".plist".
constexpr std::size_t kMaxStemBytes = 180;

bool listed(const std::vector<std::string>& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

std::string cutAtCharacter(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // Never inside a UTF-8 sequence.
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    text.resize(bytes);
    return text;
}

} // namespace

void QNDownloadManager::install() {
    DownloadManager::allowArchivedClasses(QNConvertFile::archivedClasses());
    DownloadManager::setSharedInstanceFactory([] { return std::make_shared<QNDownloadManager>(Private{}); });
}

// --- Progress --------------------------------------------------------------------------------------------

void QNDownloadManager::downloadUpdated(const std::shared_ptr<Download>& download) {
    if (auto job = std::dynamic_pointer_cast<File>(download->object())) {
        job->setPercentDone(download->percentDone());
        if (auto convert = std::dynamic_pointer_cast<ConvertFile>(job)) {
            if (auto start = download->startDate())
                convert->setElapsedSeconds(fnd::Date::now().timeIntervalSince(*start));
            convert->setTotalDownloadBytes(download->contentLength());
            convert->setDownloadedBytes(download->receivedContentLength());
            convert->setDownloadStatus(download->status());
        }
    }
    DownloadManager::downloadUpdated(download);
}

// --- The end of a transfer ---------------------------------------------------------------------------------

void QNDownloadManager::downloadFinished(const std::shared_ptr<Download>& download) {
    if (auto job = std::dynamic_pointer_cast<File>(download->object())) {
        job->setType(1);
        auto convert = std::dynamic_pointer_cast<ConvertFile>(job);
        if (convert) convert->setDownloadStatus(download->status());
        switch (download->status()) {
        case Download::Completed: {
            std::string refusal;
            if (convert && !importFinishedDownload(convert, refusal)) {
                // The file is nobody's once its job is gone: it must not linger in the caches.
                job->remove();
                if (refusal.empty()) MessageAlert::showInfoMessage(kDownloadFailedMessage);
                else MessageAlert::showErrorMessage(refusal);
            }
            break;
        }
        case Download::Cancelled:
        case Download::Failed:
            job->remove();
            if (download->status() == Download::Failed) MessageAlert::showInfoMessage(kDownloadFailedMessage);
            break;
        default: // back to waiting: it runs again later
            break;
        }
    }
    DownloadManager::downloadFinished(download);
}

bool QNDownloadManager::importFinishedDownload(const std::shared_ptr<ConvertFile>& job, std::string& refusal) {
    auto vaultJob = std::dynamic_pointer_cast<QNConvertFile>(job);
    auto folder = vaultJob ? vaultJob->destinationFolder() : nullptr;
    // A job without a folder has nowhere to go: its file stays where it landed.
    if (!folder) return true;

    const std::string name = job->name().value_or("");
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(name));
    const auto source = job->fullLocalPath();
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto cacheStore = fileSystem ? fileSystem->cacheFileStore() : nullptr;
    const auto filename = importFileName(name);

    bool imported = true;
    std::shared_ptr<MediaFile> item;
    if (listed(Video::fileExtensions(), extension)) {
        item = source ? Video::importFile(*source, true, folder, folder->fileStore(), cacheStore, filename,
                                          fnd::Date::now())
                      : nullptr;
        imported = item != nullptr;
        // A refused file is still where it landed, and says why.
        if (!imported && source && !Video::isPlayableFile(*source))
            refusal = Video::refusedMessage(filename.value_or(fnd::text::lastPathComponent(name)));
        // Deleted on the server only once the file is safe in the vault, and only when the server
        // converted it for us: a download from anywhere else may share a path with an unrelated
        // file there.
        if (imported && job->clientIdentifier() && !job->clientIdentifier()->empty() && autoDeleteEnabled()) {
            fnd::RunLoop::main().performAfterDelay(kServerDeleteDelay, this, "deleteFromServer", fnd::Value(),
                                                   [weak = weakSelf<QNDownloadManager>(), job] {
                                                       if (auto self = weak.lock())
                                                           self->deleteFromServer(job);
                                                   });
        }
    } else if (listed(Picture::fileExtensions(), extension)) {
        item = source ? Picture::importFile(*source, true, folder, folder->fileStore(), cacheStore, filename,
                                            fnd::Date::now(), true)
                      : nullptr;
        imported = item != nullptr;
    }

    // The account hears of the new item as of any other change to its store.
    if (item && fileSystem && item->fileStore())
        fileSystem->fileStoreWasChanged(item->fileStore(), {item->relativePath()});

    folder->purgeSubItems();
    fnd::NotificationCenter::defaultCenter().post(
        QNFileSystem::kPurgeSubItemsNotification, nullptr,
        {{QNFileSystem::kPurgeSubItemsNotificationPathDictKey, fnd::Value(folder->path())}});
    return imported;
}

void QNDownloadManager::deleteFromServer(const std::shared_ptr<ConvertFile>& job) {
    if (!job) return;
    if (auto server = InterfaceEngine::sharedInstance().currentInterface()) server->deleteConvertFile(*job);
    ConvertManager::sharedInstance().forceUpdate();
}

bool QNDownloadManager::autoDeleteEnabled() const {
    auto security = QNSettings::sharedInstance().security();
    auto account = security ? security->currentAccount() : nullptr;
    auto conversion = account ? account->conversion() : nullptr;
    return conversion && conversion->autoDelete();
}

// --- Names -------------------------------------------------------------------------------------------------

std::optional<std::string> QNDownloadManager::importFileName(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    std::string plain;
    for (char c : std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1))
        if (c != '\0') plain += c;
    const std::string extension = fnd::text::pathExtension(plain);
    plain.erase(0, plain.find_first_not_of('.'));
    if (plain.size() > kMaxStemBytes)
        plain = cutAtCharacter(fnd::text::stringByDeletingPathExtension(plain), kMaxStemBytes) + "." +
                cutAtCharacter(extension, 16);
    // A name that lost its kind on the way (".mp4", "..") is no name: the import chooses one.
    if (fnd::text::stringByDeletingPathExtension(plain).empty() ||
        fnd::text::pathExtension(plain) != cutAtCharacter(extension, 16))
        return std::nullopt;
    return plain;
}
