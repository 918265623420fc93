#include "Classes/Browsing/MediaLoadingViews.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"

#include <mutex>

namespace {
constexpr const char* kLoadingViewTitle = "Loading";
constexpr const char* kLoadingViewImage = "loading-spinner.png";
constexpr const char* kBroadcastImage = "empty-image-broadcast.png";
constexpr const char* kStreamingHelp = "info-slide-streaming";
constexpr const char* kHelpButtonSelector = "showHelpButton";
} // namespace

MediaLoadingViews::~MediaLoadingViews() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void MediaLoadingViews::setLoadingMessage(const std::optional<std::string>& message) {
    if (message && hold_ && hold_()) return;
    if (!message) {
        if (loadingView_) loadingView_->removeFromSuperview();
        loadingView_.reset();
        return;
    }
    const auto view = screen_.view();
    if (!loadingView_) {
        auto loading = LoadingMessageView::loadingMessageWithTitle(
            std::string(kLoadingViewTitle), std::string(kLoadingViewImage), std::nullopt);
        loading->setFrame(view->bounds());
        loading->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                     ui::ViewAutoresizingFlexibleRightMargin);
        view->addSubview(loading);
        loadingView_ = std::move(loading);
        // The next layout puts it between the bars (MediaViewController::viewWillLayoutSubviews).
        view->setNeedsLayout();
    }
    loadingView_->setTitle(*message);
}

void MediaLoadingViews::showEmptyItem(const EmptyItem& item) {
    auto& screen = screen_;
    const auto view = screen.view();
    const bool removed = messageView_ != nullptr;
    if (messageView_) {
        messageView_->removeFromSuperview();
        messageView_.reset();
    }
    if (!std::holds_alternative<std::monostate>(item)) {
        ui::View::Ptr shown;
        if (const auto* v = std::get_if<std::shared_ptr<ui::View>>(&item); v && *v) {
            shown = *v;
            shown->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                       ui::ViewAutoresizingFlexibleHeight);
            shown->setFrame(view->bounds());
        } else if (const auto* image = std::get_if<std::shared_ptr<const gfx::Image>>(&item);
                   image && *image) {
            auto imageView = std::make_shared<ui::ImageView>(view->frame());
            imageView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                           ui::ViewAutoresizingFlexibleHeight);
            imageView->setContentMode(ui::ViewContentMode::Center);
            imageView->setImage(*image);
            shown = imageView;
        }
        if (shown) {
            view->addSubview(shown);
            messageView_ = shown;
            screen.presentation().showContentViews(false);
        }
    } else {
        screen.presentation().showContentViews(true);
        if (const auto& sort = screen.toolbar().sortButton()) sort->setEnabled(true);
        if (const auto& style = screen.toolbar().viewStyleButton())
            style->setEnabled(screen.allows().canChangeViewStyle());
    }
    screen.toolbar().setUpFor(screen);
    if (removed && !messageView_)
        if (auto content = screen.presentation().selectedViewController())
            content->scrollToHideTableHeaderForced();
}

void MediaLoadingViews::checkEmpty() {
    if (screen_.listing().count() != 0) return;
    auto item = screen_.getEmptyItem();
    if (!std::holds_alternative<std::monostate>(item)) screen_.setEmptyItem(item);
}

void MediaLoadingViews::layout(const fnd::Rect& bounds) {
    if (messageView_) {
        messageView_->setFrame(bounds);
        screen_.view()->bringSubviewToFront(messageView_);
    }
    if (loadingView_) loadingView_->setFrame(bounds);
}

void MediaLoadingViews::updateLoadingState() {
    auto& screen = screen_;
    auto& loadState = screen.loadState();
    if (!loadState.requiresConnection()) return;
    loadState.setHadConnectionLastCheck(false);
    std::lock_guard lock(loadState.loadingMessageLock());
    screen.setIsLoading(false, std::nullopt);
    auto self = screen.sharedSelf<MediaViewController>();
    auto queueHelp = [self] {
        fnd::performOnMainThread([self] {
            if (self) self->loadingViews().queueHelpButton();
        });
    };
    auto emptyItem = [](const char* title, const char* message) {
        return EmptyItem(std::static_pointer_cast<ui::View>(EmptyMessageView::emptyMessageWithTitle(
            fnd::localized(title), fnd::localized(message), std::string(kBroadcastImage),
            std::string(kStreamingHelp))));
    };
    const auto status = InterfaceEngine::sharedInstance().status();
    switch (status) {
    case InterfaceEngine::kInterfaceStatusStartup:
        screen.setIsLoading(true, std::string("Initialising"));
        queueHelp();
        break;
    case InterfaceEngine::kInterfaceStatusSearching:
        screen.setFiles({});
        screen.refreshView();
        screen.setIsLoading(true, std::string("Searching for server"));
        queueHelp();
        break;
    case InterfaceEngine::kInterfaceStatusNotConnected:
        screen.setEmptyItem(
            emptyItem("CouldNotConnectNoConnectionTitle", "CouldNotConnectNoConnectionMessage"));
        queueHelp();
        break;
    case InterfaceEngine::kInterfaceStatusNotConnectedNoExternal:
        screen.setEmptyItem(emptyItem("CouldNotConnect3GTitle", "CouldNotConnect3GMessage"));
        queueHelp();
        break;
    case InterfaceEngine::kInterfaceStatusNotConnectedNoExternalLookup:
        screen.setEmptyItem(emptyItem("CouldNotConnect3GLookupTitle", "CouldNotConnect3GLookupMessage"));
        queueHelp();
        break;
    case InterfaceEngine::kInterfaceStatusUnauthorized:
        screen.setEmptyItem({});
        break;
    case InterfaceEngine::kInterfaceStatusConnecting:
        screen.setIsLoading(true, std::string("Connecting to server"));
        queueHelp();
        break;
    case InterfaceEngine::kInterfaceStatusConnected:
        loadState.setHadConnectionLastCheck(true);
        loadState.setNeedsReload(true);
        fnd::performOnMainThread([self] {
            if (self) self->loadingViews().cancelHelpButton();
        });
        screen.reloadData();
        loadState.setNeedsReload(false);
        break;
    case InterfaceEngine::kInterfaceStatusErrorConnecting:
        screen.setIsLoading(true, std::string("Searching for server"));
        queueHelp();
        break;
    default:
        screen.setIsLoading(true, "Unknown state " + std::to_string(status));
        queueHelp();
        break;
    }
}

// ---- help button ----

void MediaLoadingViews::queueHelpButton() {
    if (queuedHelpButton_) return;
    queuedHelpButton_ = true;
    const auto properties = Relaymark::sharedInstance().applicationProperties();
    const auto found = properties.find("connectionHelpDelay");
    const double seconds = found == properties.end() ? 0 : double(found->second.intValue());
    auto weak = screen_.weakSelf<MediaViewController>();
    fnd::RunLoop::main().performAfterDelay(seconds, this, kHelpButtonSelector, fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->loadingViews().showHelpButton();
    });
}

void MediaLoadingViews::showHelpButton() {
    if (loadingView_) loadingView_->setHelpFile(std::string(kStreamingHelp), true);
    queuedHelpButton_ = false;
}

void MediaLoadingViews::cancelHelpButton() {
    if (!queuedHelpButton_) return;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kHelpButtonSelector);
    queuedHelpButton_ = false;
}
