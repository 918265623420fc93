#include "Classes/Import/URLImportManager.h"

#include "Classes/Import/FileSystemImport.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/DocumentInbox.h"

#include <algorithm>

namespace {

// The information icon of the heads-up message.
constexpr int kInfoIcon = 1;

bool urlImportContains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

URLImportManager::URLImportManager() {
    fnd::NotificationCenter::defaultCenter().addObserver(this, kQNAccountLoginFinishedNotification, nullptr,
                                                         [this](const fnd::Notification&) { checkImportURL(); });
}

URLImportManager::~URLImportManager() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::optional<fnd::URL> URLImportManager::importURL() const {
    if (importURLs_.empty()) return std::nullopt;
    return importURLs_.front();
}

void URLImportManager::checkImportURL() {
    // One chooser, one import at a time; the next file is offered when this one is done.
    if (importURLs_.empty() || chooser_ || importing_) return;
    auto base = baseViewController();
    if (!base) return;
    if (base->presentedViewController()) {
        // The last chooser is still on its way out: offer the next file once it has gone.
        std::weak_ptr<URLImportManager> weak = shared_from_this();
        fnd::RunLoop::main().performAfterDelay(kRetryDelay, [weak] {
            if (auto self = weak.lock()) self->checkImportURL();
        });
        return;
    }
    chooser_ = std::make_shared<FolderSelectionViewController>();
    chooser_->setDelegate(std::static_pointer_cast<FolderSelectionViewControllerDelegate>(shared_from_this()));
    chooser_->setShowRootNode(false);
    chooser_->setHeaderTitle(std::string(kChooserTitle));
    // The bar names the file the choice is for: files handed over one after the other look alike.
    chooser_->setTitle(fnd::text::lastPathComponent(importURLs_.front().path()));
    auto navigation = HXNavigationController::withRootViewController(chooser_);
    if (DeviceType::isiPadUI()) navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    chooserNavigation_ = navigation;
    base->presentViewController(navigation, true);
}

void URLImportManager::closeChooser(std::function<void()> then) {
    auto navigation = std::move(chooserNavigation_);
    chooserNavigation_ = nullptr;
    chooser_ = nullptr;
    if (navigation) navigation->dismissViewControllerAnimated(true, std::move(then));
    else if (then) then();
}

std::shared_ptr<MediaFile> URLImportManager::importFile(const std::string& path, const std::shared_ptr<Folder>& folder) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    // The name is the last component only, and never a hidden one.
    std::string name = fnd::text::lastPathComponent(path);
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    if (name.empty()) name = "Imported." + extension;
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    const MediaFile::StorePtr cacheStore = fileSystem ? fileSystem->cacheFileStore() : nullptr;
    const fnd::Date now = fnd::Date::now();
    if (urlImportContains(Picture::fileExtensions(), extension))
        return Picture::importFile(path, true, folder, folder->fileStore(), cacheStore, name, now, false);
    if (urlImportContains(Video::fileExtensions(), extension))
        return Video::importFile(path, true, folder, folder->fileStore(), cacheStore, name, now);
    return nullptr;
}

bool URLImportManager::folderSelected(FolderSelectionViewController&, const std::shared_ptr<Folder>& folder) {
    if (importURLs_.empty() || !folder) return false;
    importing_ = true;
    ActivityMessage::currentMessage()->displayActivity("Importing");
    const std::string path = importURLs_.front().path();
    auto self = shared_from_this();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::High)->async([self, path, folder] {
        const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
        // What the user is told: "Imported", or why the file is not in the folder.
        std::optional<std::string> refused;
        bool toldInAlert = false;
        if (extension == FileSystemImport::kArchiveExtension) {
            // An archive is unpacked into the folder, as one dropped into the file-sharing folder is.
            const std::string name = fnd::text::lastPathComponent(path);
            auto outcome = std::make_shared<FileSystemImport>()->unpackArchive(path, folder);
            if (!outcome) {
                // The unpacker's message says why after the place it names, which is not this one.
                std::string reason = "it cannot be read";
                std::string place = fnd::format(FileSystemImport::kKeptFormat, name, std::string());
                place.pop_back();
                if (outcome.message.starts_with(place) && outcome.message.size() > place.size() + 1)
                    reason = outcome.message.substr(place.size(), outcome.message.size() - place.size() - 1);
                refused = fnd::format("\"%@\" was not imported: %@.", name, reason);
            }
        } else if (urlImportContains(Picture::fileExtensions(), extension) || urlImportContains(Video::fileExtensions(), extension)) {
            if (!importFile(path, folder)) {
                const std::string name = fnd::text::lastPathComponent(path);
                // A video no player opens is told as the file-sharing import tells it, in an alert.
                const bool unplayable =
                    urlImportContains(Video::fileExtensions(), extension) && !Video::isPlayableFile(path);
                // A damaged picture likewise.
                const bool unreadable =
                    urlImportContains(Picture::fileExtensions(), extension) && !Picture::isReadableFile(path);
                refused = unplayable   ? Video::refusedMessage(name)
                          : unreadable ? Picture::refusedMessage(name)
                                       : fnd::format("\"%@\" was not imported.", name);
                toldInAlert = unplayable || unreadable;
            }
        } else {
            refused = "Only pictures and videos can be imported";
        }
        fnd::FileManager::removeItem(path);
        fnd::RunLoop::main().performAndWait([self, folder, refused, toldInAlert] {
            // The emptied inbox goes on the main thread, where the next handed-over file is copied
            // into it: from here it could vanish under that copy, or take it along.
            const std::string inbox = ui::DocumentInbox::inboxDirectory();
            auto entries = fnd::FileManager::contentsOfDirectory(inbox);
            if (!entries || entries->empty()) fnd::FileManager::removeItem(inbox);
            self->importFinished(folder, refused, toldInAlert);
        });
    });
    closeChooser({});
    return true;
}

void URLImportManager::importFinished(const std::shared_ptr<Folder>& folder, const std::optional<std::string>& refused,
                                      bool asAlert) {
    const fnd::Dictionary info{{QNFileSystem::kRefreshViewsNotificationPathDictKey, fnd::Value(folder->relativePath())}};
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(QNFileSystem::kPurgeSubItemsNotification, nullptr, info);
    center.post(QNFileSystem::kRefreshViewsNotification, nullptr, info);
    // A file that was not imported says so rather than "Imported".
    if (!refused) {
        ActivityMessage::currentMessage()->displayCompleted("Imported");
    } else if (asAlert) {
        ActivityMessage::currentMessage()->hide();
        MessageAlert::showErrorMessage(*refused);
    } else {
        ActivityMessage::currentMessage()->displayInfo(*refused, kInfoIcon);
    }
    if (!importURLs_.empty()) importURLs_.pop_front();
    importing_ = false;
    checkImportURL();
}

bool URLImportManager::folderSelectionCancelled(FolderSelectionViewController&) {
    if (importURLs_.empty()) return false;
    importURLs_.pop_front();
    // The next waiting file is offered once this chooser has gone.
    std::weak_ptr<URLImportManager> weak = shared_from_this();
    closeChooser([weak] {
        if (auto self = weak.lock()) self->checkImportURL();
    });
    return true;
}
