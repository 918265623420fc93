// Opening an item: photos in the viewer inside the photo modal, videos in the player with a
// playlist of the screen's videos (MediaPlayerLaunch).

#include "Classes/Browsing/MediaViewerHandOver.h"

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

void MediaViewerHandOver::showViewer(const std::shared_ptr<File>& file) {
    screen_.showViewer(file, screen_.listing().files(), screen_.presentation().selectedViewController());
}

void MediaViewerHandOver::presentViewer(const std::shared_ptr<File>& file, const FileList& items,
                                        const std::shared_ptr<MediaContentViewController>& content) {
    if (photoModal_ || !file) return;
    auto media = std::dynamic_pointer_cast<MediaFile>(file);
    const bool opens = file->isFullyDownloaded() || MediaPlayerLaunch::isStreamingItem(*file) ||
                       (media && media->syncStatus() == MediaFile::SyncStatusOnDemand);
    if (!opens) {
        showNotOnDeviceMessage(*file);
        return;
    }
    auto folder = Folder::folderWithFileSubItems(items);
    auto viewer = std::make_shared<QNViewerViewController>();
    viewer->setQNViewerDelegate(shared());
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
    photoModal_ = modal;
    modal->setParentTitle(screen_.title());
    modal->setDelegate(shared());
    if (auto base = std::dynamic_pointer_cast<QNBaseViewController>(MediaViewController::appBaseViewController()))
        base->presentTransparentModalViewController(modal);
    modal->showFromContentViewController(content, file);
}

void MediaViewerHandOver::viewerShouldPlayVideo(const std::shared_ptr<File>& file) {
    if (!file) return;
    if (!file->isFullyDownloaded() && !MediaPlayerLaunch::isStreamingItem(*file) && !file->isDownloadedOnDemand()) {
        showNotOnDeviceMessage(*file);
        return;
    }
    ui::View::Ptr host;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen_.navigationController()))
        if (auto visible = nav->visibleViewController()) host = visible->view();
    screen_.playVideo(file, nullptr, host);
}

bool MediaViewerHandOver::viewerCanShareFile(const std::shared_ptr<File>&) {
    return screen_.allows().viewerCanShareFile();
}

bool MediaViewerHandOver::viewerCanDeleteFile(const std::shared_ptr<File>& file) {
    return screen_.allows().viewerCanDeleteFile(file);
}

void MediaViewerHandOver::viewerDidDeleteFile(const std::shared_ptr<File>& file) {
    screen_.viewerDidDeleteFile(file);
}

void MediaViewerHandOver::viewerWantsToShare(QNViewerViewController& viewer,
                                             const std::shared_ptr<ui::BarButtonItem>& button) {
    screen_.viewerWantsToShare(viewer, button);
}

// ---- the player ----

void MediaViewerHandOver::playVideo(const std::shared_ptr<File>& file) {
    screen_.playVideo(file, nullptr, nullptr);
}

void MediaViewerHandOver::presentPlayer(const std::shared_ptr<File>& file) {
    Relaymark::sharedInstance().registerEvent("play-video");
    screen_.addMediaToHistory(file);
    auto modal = std::dynamic_pointer_cast<QNPhotoModalViewController>(photoModal_);
    if (DeviceType::isiPadUI() && !modal)
        if (auto d = screen_.delegate()) d->mediaControllerPlayFile(file);
    auto player = HXMediaPlayerViewController::create(MediaPlayerLaunch::playlist(file, screen_.listing().files()));
    player->setUserInfo(screen_.sharedSelf<MediaViewController>());
    MediaPlayerLaunch::loadPlayerState(*player);
    MediaPlayerLaunch::present(player, modal);
}

// ---- photo modal ----

void MediaViewerHandOver::photoModalDidShow(QNPhotoModalViewController& modal) {
    screen_.photoModalDidShow(modal);
}

void MediaViewerHandOver::photoModalWillHide(QNPhotoModalViewController&) {
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    if (!player) return;
    if (auto view = player->mediaPlayerView())
        if (auto interface = view->interfaceView())
            if (auto controls = interface->controlsView()) controls->setHidden(true);
}

void MediaViewerHandOver::photoModalDidHide(QNPhotoModalViewController&) {
    auto& movieViewer = QNMoviePhotoViewer::sharedInstance();
    movieViewer.stopPlaying();
    movieViewer.setSlideShow(nullptr);
    movieViewer.setMediaPlayer(nullptr);
    if (auto base = std::dynamic_pointer_cast<QNBaseViewController>(MediaViewController::appBaseViewController()))
        base->dismissTransparentModalViewController();
    if (auto modal = std::dynamic_pointer_cast<QNPhotoModalViewController>(photoModal_)) modal->setDelegate({});
    photoModal_.reset();
}

bool MediaViewerHandOver::photoModalShouldRotate(QNPhotoModalViewController&) {
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    return !player || !player->orientationLock();
}
