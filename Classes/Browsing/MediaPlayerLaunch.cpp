#include "Classes/Browsing/MediaPlayerLaunch.h"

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
#include "External/Pellomar/PellomarData/ConvertFile.h"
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

std::shared_ptr<QNAccount> playerCurrentAccount() {
    const auto& security = QNSettings::sharedInstance().security();
    return security ? security->currentAccount() : nullptr;
}

// The account's resume choice (0 ask, 1 resume, 2 never) against the player's resume mode
// (1 ask, 2 resume silently, 0 never).
std::optional<std::int32_t> resumeModeForAccount(std::int32_t resume) {
    switch (resume) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return std::nullopt;
    }
}
std::optional<std::int32_t> accountResumeForMode(std::int32_t mode) {
    switch (mode) {
    case 1: return 0;
    case 2: return 1;
    case 0: return 2;
    default: return std::nullopt;
    }
}

// Where a video of the vault plays from, and on which back end; none when it cannot play.
std::optional<std::pair<fnd::URL, std::int32_t>> vaultVideoSource(MediaFile& video) {
    if (video.isDownloadedOnDemand()) {
        if (auto url = video.remoteURL()) return std::make_pair(*url, std::int32_t(HXMediaSourceTypePlatform));
        return std::nullopt;
    }
    auto* movie = dynamic_cast<Video*>(&video);
    const auto localPath = movie ? movie->localPath() : video.File::localPath();
    if (localPath && !localPath->empty()) {
        const auto full = movie ? movie->fullVideoFileName() : video.File::fullLocalPath();
        if (!full) return std::nullopt;
        const auto extension = fnd::text::lowercaseString(fnd::text::pathExtension(*localPath));
        const auto& foreign = File::nonNativeFileExtensions();
        const bool ffmpeg = std::find(foreign.begin(), foreign.end(), extension) != foreign.end();
        return std::make_pair(fnd::URL::fileURLWithPath(*full),
                              std::int32_t(ffmpeg ? HXMediaSourceTypeFFMpeg : HXMediaSourceTypePlatform));
    }
    if (auto url = video.remoteURL()) return std::make_pair(*url, std::int32_t(HXMediaSourceTypeFFMpeg));
    return std::nullopt;
}

// The SubRip file kept beside a vault video, parsed; none without one.
std::shared_ptr<const Subtitle> vaultVideoSubtitle(const File& file) {
    auto* video = dynamic_cast<const Video*>(&file);
    const auto path = video ? video->fullSubtitleFileName() : std::nullopt;
    if (!path) return nullptr;
    std::ifstream in(*path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    auto subtitle = std::make_shared<const Subtitle>(std::move(text));
    return subtitle->items().empty() ? nullptr : subtitle;
}

} // namespace

// A server's listed item, or a conversion the server holds (streamed from the conversion list).
bool MediaPlayerLaunch::isStreamingItem(const File& file) {
    return typeid(file) == typeid(File) || typeid(file) == typeid(ConvertFile);
}

std::shared_ptr<HXMediaPlaylist> MediaPlayerLaunch::playlist(const std::shared_ptr<File>& file, const FileList& all) {
    const auto account = playerCurrentAccount();
    const bool listed = std::find(all.begin(), all.end(), file) != all.end();
    const FileList candidates = (account && account->playSingleVideo()) || !listed ? FileList{file} : all;
    std::vector<HXMediaFile::Ptr> entries;
    std::int32_t current = 0;
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        std::optional<std::pair<fnd::URL, std::int32_t>> source;
        if (auto media = std::dynamic_pointer_cast<MediaFile>(candidate);
            media && (std::dynamic_pointer_cast<Video>(candidate) || std::dynamic_pointer_cast<VideoURL>(candidate))) {
            source = vaultVideoSource(*media);
        } else if (isStreamingItem(*candidate)) {
            const auto path = candidate->absolutePath();
            if (!path.empty() && !candidate->isDirectory())
                source = std::make_pair(fnd::URL::fileURLWithPath(path), std::int32_t(HXMediaSourceTypeStreaming));
        }
        if (!source) continue;
        auto entry = std::make_shared<HXMediaFile>(source->first, candidate->lastPosition(), candidate, source->second);
        auto* video = dynamic_cast<Video*>(candidate.get());
        entry->setDuration(video ? video->duration() : candidate->duration());
        entry->setTitle(candidate->displayName());
        entry->setSubtitle(vaultVideoSubtitle(*candidate));
        if (candidate == file) current = std::int32_t(entries.size());
        entries.push_back(std::move(entry));
    }
    auto playlist = std::make_shared<HXMediaPlaylist>(std::move(entries));
    playlist->setCurrentIndex(current);
    return playlist;
}

void MediaPlayerLaunch::loadPlayerState(HXMediaPlayerViewController& player) {
    const auto account = playerCurrentAccount();
    if (!account) return;
    if (auto playlist = player.playlist()) {
        playlist->setShuffleMode(account->videoShuffle() ? HXMediaShuffleModeOn : HXMediaShuffleModeOff);
        playlist->setRepeatMode(account->videoRepeatMode());
    }
    if (auto mode = resumeModeForAccount(account->resume())) player.setResumeMode(*mode);
    if (const auto& subtitles = account->subtitles(); subtitles && subtitles->colour())
        player.setSubtitleColour(*subtitles->colour());
}

void MediaPlayerLaunch::savePlayerState(HXMediaPlayerViewController& player) {
    const auto account = playerCurrentAccount();
    if (!account) return;
    if (auto playlist = player.playlist()) {
        account->setVideoShuffle(playlist->shuffleMode() == HXMediaShuffleModeOn);
        account->setVideoRepeatMode(playlist->repeatMode());
    }
    account->setVideoOrientationLock(player.orientationLock());
    if (auto resume = accountResumeForMode(player.resumeMode())) account->setResume(*resume);
    QNSettings::sharedInstance().save();
}

std::shared_ptr<File> MediaPlayerLaunch::keepPlayState(HXMediaPlayerViewController& player) {
    const auto playlist = player.playlist();
    const auto entry = playlist ? playlist->currentItem() : nullptr;
    if (!entry) return nullptr;
    auto file = std::dynamic_pointer_cast<File>(entry->userInfo());
    if (!file) return nullptr;
    file->setLastPosition(entry->lastPlaybackTime());
    auto* video = dynamic_cast<Video*>(file.get());
    const double stored = video ? video->duration() : file->duration();
    if (stored == 0) file->setDuration(entry->duration());
    const double duration = file->duration();
    const double position = file->lastPosition();
    // A video whose length is still unknown cannot be called watched by its position.
    std::int32_t state = 0;
    if (duration > 0 && position > duration * double(0.95f))
        state = 2;
    else if (position > 5.0)
        state = 1;
    if (state > file->watched()) file->setWatched(state);
    if (isStreamingItem(*file))
        FileCacheManager::sharedInstance().addOrUpdateFile(file);
    else if (auto media = std::dynamic_pointer_cast<MediaFile>(file))
        media->saveMetaData();
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, file.get());
    return file;
}

void MediaPlayerLaunch::present(const std::shared_ptr<HXMediaPlayerViewController>& player,
                                const std::shared_ptr<QNPhotoModalViewController>& modal) {
    const auto account = playerCurrentAccount();
    if (account && account->videoPlayerNotInSlideshow()) {
        auto movie = std::make_shared<QNMovieModalViewController>(player);
        if (modal) {
            modal->presentViewController(movie, false);
        } else if (auto app = AppFrame::shared()) {
            // Without a photo modal (the iPad pane, the conversion list) the movie still shows,
            // over the frame's top-most screen.
            app->showModal(movie);
        }
        return;
    }
    auto& movieViewer = QNMoviePhotoViewer::sharedInstance();
    if (modal) movieViewer.setSlideShow(modal->slideShowViewController());
    movieViewer.playUsingMediaPlayer(player);
}
