// Opening an item: photos in the viewer inside the photo modal, videos in the player with a
// playlist of the screen's videos, the account's player settings carried in and out, and the
// item's position and watched state kept when playback ends.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaPlayerLaunch.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Browsing/MediaViewControllerDelegate.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/QNSettingsSubtitles.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "Classes/Viewer/QNMovieModalViewController.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "Classes/Viewer/QNPhotoModalViewController.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/NavigationController.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <typeinfo>

namespace {

void showNotOnDeviceMessage(const File& file) {
    MessageAlert::showInfoMessage(
        fnd::localized(file.isFullyUploaded() ? "FileNotFullyDownloadedMessage" : "FileNotFullyUploadedMessage"));
}

} // namespace

// ---- the viewer ----

void MediaViewController::showViewer(const std::shared_ptr<File>& file) {
    showViewer(file, files(), selectedViewController());
}

void MediaViewController::showViewer(const std::shared_ptr<File>& file, const FileList& items,
                                     const std::shared_ptr<MediaContentViewController>& content) {
    if (photoModalViewController_ || !file) return;
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    const bool opens = file->isFullyDownloaded() || MediaPlayerLaunch::isStreamingItem(*file) ||
                       (media && media->syncStatus() == MediaFile::SyncStatusOnDemand);
    if (!opens) {
        showNotOnDeviceMessage(*file);
        return;
    }
    auto folder = Folder::folderWithFileSubItems(items);
    auto viewer = std::make_shared<QNViewerViewController>();
    viewer->setQNViewerDelegate(weakSelf<MediaViewController>());
    viewer->setIsModalViewer(true);
    viewer->setFolder(folder);
    // The viewer pages through the folder's items alone: the tapped item's position is counted
    // there, not in the screen's list, where sub-folders may come before it.
    const auto shown = folder->subItems();
    const auto found = std::find(shown->begin(), shown->end(), file);
    viewer->setPicIndex(found == shown->end() ? 0 : int(found - shown->begin()));
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setWantsFullScreenLayout(true);
    auto modal = std::make_shared<QNPhotoModalViewController>(viewer);
    photoModalViewController_ = modal;
    modal->setParentTitle(title());
    modal->setDelegate(weakSelf<MediaViewController>());
    if (auto base = std::dynamic_pointer_cast<QNBaseViewController>(appBaseViewController()))
        base->presentTransparentModalViewController(modal);
    modal->showFromContentViewController(content, file);
}

void MediaViewController::viewerShouldPlayVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView) {
    if (!file) return;
    if (!file->isFullyDownloaded() && !MediaPlayerLaunch::isStreamingItem(*file) && !file->isDownloadedOnDemand()) {
        showNotOnDeviceMessage(*file);
        return;
    }
    ui::View::Ptr host;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        if (auto visible = nav->visibleViewController()) host = visible->view();
    playVideo(file, thumbnailView, host);
}

// ---- the player ----

void MediaViewController::playVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView,
                                    const ui::View::Ptr& hostView) {
    (void)thumbnailView, (void)hostView;
    Relaymark::sharedInstance().registerEvent("play-video");
    addMediaToHistory(file);
    auto modal = std::dynamic_pointer_cast<QNPhotoModalViewController>(photoModalViewController_);
    if (DeviceType::isiPadUI() && !modal)
        if (auto d = delegate()) d->mediaControllerPlayFile(file);
    auto player = HXMediaPlayerViewController::create(MediaPlayerLaunch::playlist(file, files()));
    player->setUserInfo(sharedSelf<MediaViewController>());
    MediaPlayerLaunch::loadPlayerState(*player);
    MediaPlayerLaunch::present(player, modal);
}

// ---- photo modal ----

void MediaViewController::photoModalWillHide(QNPhotoModalViewController&) {
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    if (!player) return;
    if (auto view = player->mediaPlayerView())
        if (auto interface = view->interfaceView())
            if (auto controls = interface->controlsView()) controls->setHidden(true);
}

void MediaViewController::photoModalDidHide(QNPhotoModalViewController&) {
    auto& movieViewer = QNMoviePhotoViewer::sharedInstance();
    movieViewer.stopPlaying();
    movieViewer.setSlideShow(nullptr);
    movieViewer.setMediaPlayer(nullptr);
    if (auto base = std::dynamic_pointer_cast<QNBaseViewController>(appBaseViewController()))
        base->dismissTransparentModalViewController();
    if (auto modal = std::dynamic_pointer_cast<QNPhotoModalViewController>(photoModalViewController_))
        modal->setDelegate({});
    photoModalViewController_.reset();
}

bool MediaViewController::photoModalShouldRotate(QNPhotoModalViewController&) {
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    return !player || !player->orientationLock();
}
