#include "Classes/Settings/VideoOptionsViewController.h"

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(VideoOptionsViewController, "VideoOptionsViewController", ui::TableViewController, c) {
    c.factory();
}

namespace {

constexpr const char* kNotSupported = "PELLOMAR_SUBTITLE_FORMAT_NOT_SUPPORTED";
constexpr double kVideoOptionsFontSize = 14;

bool selectable(const std::optional<std::vector<FileStreamInfo>>& list) { return list && list->size() > 1; }

} // namespace

VideoOptionsViewController::VideoOptionsViewController(ui::TableViewStyle style) : ui::TableViewController(style) {}

VideoOptionsViewController::~VideoOptionsViewController() = default;

void VideoOptionsViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setTitle(fnd::localized("VideoOptionsTitle"));
    setContentSizeForViewInPopover(getContentSizeForPopover());
    // The settings screens' ground, so the sheet looks like them.
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) {
        auto ground = std::make_shared<ui::View>();
        ground->setBackgroundColor(theme->colorForConstant("SettingsTableViewBackgroundColor"));
        tableView()->setBackgroundView(ground);
    }
}

void VideoOptionsViewController::setVideo(std::shared_ptr<File> video) {
    video_ = std::move(video);
    setContentSizeForViewInPopover(getContentSizeForPopover());
    if (!video_ || video_->videoStreams() || video_->audioStreams() || video_->subtitleStreams()) return;
    loading_ = true;
    // The thread keeps the screen until its results are on the main thread.
    fnd::Thread::detach([self = sharedSelf<VideoOptionsViewController>()]() mutable {
        self->fetchStreamInfo();
        fnd::DispatchQueue::main()->async([screen = std::move(self)] {});
    });
}

void VideoOptionsViewController::actionDone() {
    if (auto stack = navigationController()) stack->dismissViewControllerAnimated(true);
}

std::optional<std::vector<FileStreamInfo>> VideoOptionsViewController::streamArrayForSection(int section) const {
    if (!video_) return std::nullopt;
    switch (section) {
    case VideoSection: return video_->videoStreams();
    case AudioSection: return video_->audioStreams();
    case SubtitleSection: return video_->subtitleStreams();
    default: return std::nullopt;
    }
}

void VideoOptionsViewController::fetchStreamInfo() {
    // The item's track lists come in the thumbnail reply's headers; the picture is not used.
    // While loading is set the main thread reads none of them.
    if (auto interface = InterfaceEngine::sharedInstance().currentInterface(); interface && video_)
        interface->thumbnailForFile(*video_, 4, 4, 1.0f);
    loading_ = false;
    auto main = fnd::DispatchQueue::main();
    std::weak_ptr<VideoOptionsViewController> weak = sharedSelf<VideoOptionsViewController>();
    main->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (!self->video_ || !self->video_->loadedStreamInformation())
            MessageAlert::showInfoMessage(fnd::localized("NoStreamInfoLabel"));
        else
            self->setContentSizeForViewInPopover(getContentSizeForPopover());
        if (self->isViewLoaded()) self->tableView()->reloadData();
    });
}

void VideoOptionsViewController::fetchAndParseSubtitle(const std::shared_ptr<File>& video) {
    // The track is the one chosen when the fetch runs; its identifier is read on the main thread.
    std::optional<std::string> streamID;
    bool cached = false;
    auto main = fnd::DispatchQueue::main();
    main->sync([&] {
        const auto& list = video->subtitleStreams();
        const auto index = video->selectedSubtitleStreamIndex();
        if (list && index >= 0 && std::size_t(index) < list->size()) streamID = (*list)[std::size_t(index)].streamID;
        if (streamID) cached = video->hasCachedSubtitleForID(*streamID);
    });
    std::optional<std::string> text;
    if (streamID && !cached)
        if (auto interface = InterfaceEngine::sharedInstance().currentInterface())
            text = interface->subtitleForFile(*video, *streamID);
    // Parsed on this thread, so a large file keeps the screen answering.
    std::shared_ptr<Subtitle> parsed;
    if (text && text->find(kNotSupported) == std::string::npos) parsed = std::make_shared<Subtitle>(*text);

    std::weak_ptr<VideoOptionsViewController> weak = sharedSelf<VideoOptionsViewController>();
    main->async([weak, video, streamID, cached, parsed] {
        if (cached) {
            video->fetchCacheSubtitleForID(*streamID);
        } else if (parsed && streamID) {
            video->setSubtitle(parsed);
            video->storeCacheSubtitleForID(*streamID);
        } else {
            MessageAlert::showErrorMessage(fnd::localized("SubtitleNotSupportedMessage"));
            video->setSubtitle(nullptr);
        }
        if (auto self = weak.lock())
            if (auto d = self->delegate_.lock()) d->fetchedSubtitlesForFile(*video);
    });
}

bool VideoOptionsViewController::threeSections() const {
    return !loading_ && video_ && video_->hasSelectableStreams();
}

int VideoOptionsViewController::numberOfSectionsInTableView(ui::TableView&) { return threeSections() ? 3 : 1; }

int VideoOptionsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (!threeSections()) return 1;
    const auto list = streamArrayForSection(section);
    return selectable(list) ? int(list->size()) : 0;
}

std::optional<std::string> VideoOptionsViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    if (!threeSections()) return std::nullopt;
    const auto list = streamArrayForSection(section);
    if (!selectable(list)) return std::nullopt;
    static const char* const titles[] = {"VideoStreamsTitle", "AudioStreamsTitle", "SubtitleStreamsTitle"};
    return fnd::localized(titles[section]);
}

std::shared_ptr<ui::TableViewCell>
VideoOptionsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    cell->textLabel()->setFont(gfx::Font::systemFont(kVideoOptionsFontSize));
    cell->detailTextLabel()->setFont(gfx::Font::systemFont(kVideoOptionsFontSize));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (!threeSections()) {
        cell->textLabel()->setText(fnd::localized(loading_ ? "Loading" : "NoVideoOptionsLabel"));
        cell->detailTextLabel()->setText({});
        return cell;
    }
    const auto list = streamArrayForSection(indexPath.section);
    if (!list || indexPath.row < 0 || std::size_t(indexPath.row) >= list->size()) return cell;
    const FileStreamInfo& track = (*list)[std::size_t(indexPath.row)];
    cell->textLabel()->setText(fnd::localized(track.locale));
    cell->detailTextLabel()->setText(track.descr);
    const std::int32_t selected = indexPath.section == VideoSection   ? video_->selectedVideoStreamIndex()
                                  : indexPath.section == AudioSection ? video_->selectedAudioStreamIndex()
                                                                      : video_->selectedSubtitleStreamIndex();
    cell->setCheckmarkColor(HXThemeManager::defaultManager().checkmarkColor());
    if (indexPath.row == selected) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    return cell;
}

void VideoOptionsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (!threeSections()) return;
    const auto list = streamArrayForSection(indexPath.section);
    if (!list) return;
    const int row = indexPath.row;
    bool video = false, audio = false, subtitle = false;
    if (indexPath.section == VideoSection && row != video_->selectedVideoStreamIndex()) {
        video_->setSelectedVideoStreamIndex(row);
        video = true;
    } else if (indexPath.section == AudioSection && row != video_->selectedAudioStreamIndex()) {
        video_->setSelectedAudioStreamIndex(row);
        audio = true;
    } else if (indexPath.section == SubtitleSection && row != video_->selectedSubtitleStreamIndex()) {
        video_->setSelectedSubtitleStreamIndex(row);
        if (row == 0) {
            video_->setSubtitle(nullptr);
        } else {
            auto interface = InterfaceEngine::sharedInstance().currentInterface();
            if (!interface || !interface->supportsWebVVT()) {
                fnd::Thread::detach([self = sharedSelf<VideoOptionsViewController>(), item = video_]() mutable {
                    self->fetchAndParseSubtitle(item);
                    fnd::DispatchQueue::main()->async([screen = std::move(self)] {});
                });
            }
        }
        subtitle = true;
    }
    table.reloadData();
    if (video || audio || subtitle)
        if (auto d = delegate_.lock()) d->videoOptionsUpdatedSelection(video, audio, subtitle);
}
