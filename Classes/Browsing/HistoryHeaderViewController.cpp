#include "Classes/Browsing/HistoryHeaderViewController.h"

#include "Classes/Browsing/HistoryCollectionViewController.h"
#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/CollectionView.h"

#include <algorithm>

FND_DEFINE_CLASS(HistoryHeaderViewController, "HistoryHeaderViewController", ui::ViewController, c) {
    c.method("actionClearHistory", &HistoryHeaderViewController::actionClearHistory);
    c.method("setNeedsReload", &HistoryHeaderViewController::setNeedsReload);
}

HistoryHeaderViewController::HistoryHeaderViewController(std::shared_ptr<QNAccountMediaHistory> history)
    : history_(std::move(history)) {
    if (history_) {
        history_->load();
        files_ = history_->files();
    }
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kRefreshFile, nullptr, [this](const fnd::Notification& n) { refreshMediaFile(n); });
    center.addObserver(this, kDeletedFile, nullptr, [this](const fnd::Notification&) { setNeedsReload(); });
}

HistoryHeaderViewController::~HistoryHeaderViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (collectionViewController_) collectionViewController_->setDelegate({});
}

void HistoryHeaderViewController::loadView() {
    historyHeaderView_ = std::make_shared<HistoryHeaderView>();
    historyHeaderView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    setView(historyHeaderView_);
    historyHeaderView_->clearButton()->addTarget(sharedSelf<HistoryHeaderViewController>(), "actionClearHistory",
                                                 &HistoryHeaderViewController::actionClearHistory,
                                                 ui::ControlEventTouchUpInside);
}

bool HistoryHeaderViewController::shouldBeVisible() const {
    const auto& security = QNSettings::sharedInstance().security();
    const auto account = security ? security->currentAccount() : nullptr;
    return !(account && account->historyDisabled());
}

void HistoryHeaderViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The items are read again every time: a video played from a folder goes into the history
    // while the strip is out of sight, and the strip would show what it held before.
    if (history_) files_ = history_->files();
    needsReloadOnAppear_ = false;
    refreshView(animated);
}

void HistoryHeaderViewController::refreshView(bool) {
    FileList shown = files_;
    if (shown.size() > 1) std::reverse(shown.begin(), shown.end());
    auto strip = std::static_pointer_cast<HistoryHeaderView>(view());
    if (!collectionViewController_) {
        auto content = std::make_shared<HistoryCollectionViewController>(shown);
        content->setShowSearch(false);
        content->setShowTotal(false);
        collectionViewController_ = content;
        content->setDelegate(weakSelf<HistoryHeaderViewController>());
        auto contentView = content->view();
        contentView->setFrame(strip->bounds());
        contentView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        content->collectionView()->setContentInset({});
        strip->setCollectionView(contentView);
        // Above the background and the foreground; the clear button and the vignette come back on
        // top at the next layout.
        strip->insertSubviewAboveSubview(contentView, strip->foregroundView());
    } else {
        collectionViewController_->view()->setFrame(strip->bounds());
        collectionViewController_->setFiles(shown);
        collectionViewController_->reloadData();
        collectionViewController_->collectionView()->collectionViewLayout()->invalidateLayout();
    }
    strip->setEmpty(shown.empty());
    strip->setNeedsLayout();
}

void HistoryHeaderViewController::refreshMediaFile(const fnd::Notification& n) {
    if (!n.object || !collectionViewController_) return;
    const auto* changed = static_cast<const File*>(n.object);
    const std::string path = changed->absolutePath();
    for (const auto& file : files_)
        if (file && file->absolutePath() == path) {
            collectionViewController_->updatedFile(file);
            return;
        }
}

void HistoryHeaderViewController::setIsDisabled(bool disabled, bool animated) {
    isDisabled_ = disabled;
    if (!collectionViewController_) return;
    auto content = collectionViewController_->view();
    content->setUserInteractionEnabled(!disabled);
    ui::View::animateWithDuration(animated ? 0.25 : 0.0, [&] { content->setAlpha(disabled ? kDisabledAlpha : 1.0); });
}

void HistoryHeaderViewController::actionClearHistory() {
    std::weak_ptr<HistoryHeaderViewController> weak = sharedSelf<HistoryHeaderViewController>();
    MessageAlert::showMessage("Are you sure you want to clear the history ?", "Clear History", "Clear", "Cancel",
                              [weak](bool cancelled) {
                                  auto self = weak.lock();
                                  if (cancelled || !self) return;
                                  if (self->history_) self->history_->clear();
                                  self->files_ = self->history_ ? self->history_->files() : FileList{};
                                  self->refreshView(false);
                                  if (auto d = self->delegate()) d->historyDidClear(*self);
                              });
}

void HistoryHeaderViewController::mediaContentSelectedFile(MediaContentViewController&,
                                                           const std::shared_ptr<File>& file, int) {
    if (auto d = delegate()) d->history(*this, file);
}

gfx::Image::Ptr HistoryHeaderViewController::mediaContentThumbnailForFile(MediaContentViewController&,
                                                                          const std::shared_ptr<File>& file) {
    return file ? file->getThumbnailImage() : nullptr;
}
