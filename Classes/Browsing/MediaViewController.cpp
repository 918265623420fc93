#include "Classes/Browsing/MediaViewController.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/Model/Folder.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"

#include <algorithm>
#include <cstddef>

FND_DEFINE_CLASS(MediaViewController, "MediaViewController", ui::ViewController, c) {
    c.method("hideSearchBarKeyboard", [](MediaViewController& screen) { screen.mediaSearch().hideSearchBarKeyboard(); });
    // The iPad's breadcrumb bar forwards its Add and Sort buttons by name to the screen on top.
    c.method("actionAdd:", [](MediaViewController& screen, std::shared_ptr<fnd::Object> sender) {
        screen.actionAdd(std::dynamic_pointer_cast<ui::View>(sender));
    });
    c.method("actionSort:", [](MediaViewController& screen, std::shared_ptr<fnd::Object> sender) {
        screen.actionSort(std::dynamic_pointer_cast<ui::View>(sender));
    });
}

namespace {

constexpr const char* kLoadingTitle = "Loading";

} // namespace

// ---- creation ----

// The search overlay is made with the view (loadView): whether the screen searches is a subclass's
// answer, which a constructor cannot ask for.
MediaViewController::MediaViewController() = default;

MediaViewController::MediaViewController(std::shared_ptr<File> folder) {
    folder_ = std::move(folder);
    presentation_.storeViewStyle(ViewStyleGrid);
    listing_.setSortMode(0);
    listing_.setSortOrder(1);
}

MediaViewController::~MediaViewController() {
    for (const auto& file : *listing_.shared())
        if (file) file->setTagged(0);
    search_.end();
    if (const auto& list = presentation_.listViewController()) list->setDelegate({});
    if (const auto& grid = presentation_.collectionViewController()) grid->setDelegate({});
    if (thumbnails_) thumbnails_->stop();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- items ----

void MediaViewController::setFiles(FileList files) {
    listing_.setFiles(std::move(files));
    // The content controllers belong to the main thread: a load on the loading queue hands them
    // the new list there, ahead of the refresh that follows the load.
    auto handOver = [weak = weakSelf<MediaViewController>()] {
        auto self = weak.lock();
        if (!self) return;
        const auto current = self->listing_.shared();
        if (const auto& list = self->presentation_.listViewController()) list->setFiles(*current);
        if (const auto& grid = self->presentation_.collectionViewController()) grid->setFiles(*current);
    };
    if (fnd::RunLoop::isMainThread())
        handOver();
    else
        fnd::performOnMainThread(handOver);
}

void MediaViewController::setPreventLoading(bool prevent) {
    if (loadState_.setPreventLoading(prevent)) reloadData();
}

// ---- the load cycle ----

namespace {

void finishedLoadingDataOnMain(MediaViewController& screen) {
    screen.loadState().setLoadedData(true);
    screen.setIsLoading(false, std::nullopt);
    screen.finishedLoadingData();
    if (screen.loadState().takeLoadAfterLoad()) screen.reloadDataShowLoading(false);
}

void loadDataThread(MediaViewController& screen) {
    auto& loadState = screen.loadState();
    if (loadState.holdBack()) {
        // Held back: the request's loading state is cleared, or the request made when loads are
        // allowed again would be taken for this one and dropped, leaving the screen loading for
        // good. When the hold ended meanwhile, the pending load runs now.
        auto clear = [self = screen.sharedSelf<MediaViewController>()] {
            if (!self) return;
            self->setIsLoading(false, std::nullopt);
            // A hold that ended before this ran had its request dropped as a duplicate.
            if (!self->loadState().preventLoading()) {
                self->loadState().setDeferedLoadPending(false);
                self->reloadData();
            }
        };
        fnd::performOnMainThread(clear);
        return;
    }
    const double start = fnd::Clock::now();
    std::unique_lock loadLock(loadState.dataLoadLock());
    loadState.setReadingFolder(true);
    screen.loadData();
    // One hand-back to the main thread takes the counts and the finish, which follows them there
    // without waiting for a second turn of the main loop.
    fnd::performOnMainThreadAndWait([&screen, &loadState] {
        const double countStart = fnd::Clock::now();
        screen.listing().countItems(screen.classInfo().name());
        screen.listing().refreshAvailableTypes();
        FND_LOG_DEBUG("MediaViewController", "refreshMediaCounts: %f", fnd::Clock::now() - countStart);
        screen.setupMediaFilter(false);
        if (!loadState.requiresConnection() ||
            InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected)
            finishedLoadingDataOnMain(screen);
    });
    loadState.setReadingFolder(false);
    loadLock.unlock();
    FND_LOG_DEBUG("MediaViewController", "loadDataThread: %f", fnd::Clock::now() - start);
}

} // namespace

void MediaViewController::reloadData() {
    if (actionSheets_.currentActionSheet() && actionSheets_.actionSheetIsFileContext()) {
        FND_LOG_DEBUG("MediaViewController", "reloadData deferred: an action sheet is shown");
        loadState_.setDeferedLoadPending(true);
        return;
    }
    if (loadState_.preventLoading()) {
        loadState_.setDeferedLoadPending(true);
        return;
    }
    listing_.setFilter(MediaFilterAll);
    listing_.setFiltered(std::nullopt);
    listing_.countItems(classInfo().name());
    reloadDataShowLoading(true);
}

void MediaViewController::reloadDataShowLoading(bool show) {
    // A load still waiting for the queue serves this request; one already listing is followed by
    // one more (MediaLoadState::joinRunningLoad).
    if (loadState_.joinRunningLoad()) return;
    setIsLoading(show, std::string(kLoadingTitle));
    if (controllerRequiresBackgroundLoad()) {
        // The block keeps the screen alive until its load has run, and then hands its hold back:
        // should it be the last, the screen and its views end on the main thread.
        loadState_.queue()->async([self = sharedSelf<MediaViewController>()]() mutable {
            if (!self) return;
            loadDataThread(*self);
            fnd::DispatchQueue::main()->async([screen = std::move(self)] {});
        });
    } else {
        loadDataThread(*this);
    }
}

void MediaViewController::finishedLoadingData() {
    reloadView();
    if (InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected ||
        !loadState_.requiresConnection()) {
        if (listing_.count() != 0)
            setEmptyItem({});
        else
            setEmptyItem(getEmptyItem());
    }
    auto delegate = delegate_.lock();
    if (delegate && isViewLoaded() && view()->superview()) delegate->mediaControllerFinishedLoading();
}

void MediaViewController::reloadView() {
    const double start = fnd::Clock::now();
    sortData();
    listing_.applyFilter();
    listing_.countItems(classInfo().name());
    refreshView();
    FND_LOG_DEBUG("MediaViewController", "reloadView: %f", fnd::Clock::now() - start);
}

// ---- loading and empty display ----

void MediaViewController::setIsLoading(bool loading, const std::optional<std::string>& message) {
    loadState_.setLoading(loading);
    if (controllerRequiresBackgroundLoad()) {
        auto self = sharedSelf<MediaViewController>();
        if (loading) {
            fnd::performOnMainThread([self, message] {
                if (!self) return;
                self->setEmptyItem({});
                self->loadingViews().setLoadingMessage(message);
            });
        } else if (loadingViews_.loadingView()) {
            fnd::performOnMainThread([self, message] {
                if (self) self->loadingViews().setLoadingMessage(message);
            });
        }
    }
    if (mediaView_) mediaView_->setIsLoading(loading);
}

void MediaViewController::setEmptyItem(const EmptyItem& item) {
    loadingViews_.showEmptyItem(item);
}

void MediaViewController::interfaceEngineFolderUpdated(const fnd::Notification&) {
    refreshView();
}

void MediaViewController::refreshMediaFile(const fnd::Notification& n) {
    if (loadState_.isLoading() || listing_.count() == 0) return;
    if (auto file = listing_.find(n.object)) presentation_.updatedFile(file);
}
