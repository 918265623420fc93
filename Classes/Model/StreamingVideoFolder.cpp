#include "Classes/Model/StreamingVideoFolder.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"

#include <algorithm>

FND_DEFINE_CLASS(StreamingVideoFolder, "StreamingVideoFolder", Folder, c) {
    c.factory();
    c.decoder();
}

namespace {

constexpr const char* kDefaultName = "Folder";

fnd::text::Ordering inverted(fnd::text::Ordering order) {
    return static_cast<fnd::text::Ordering>(-static_cast<int>(order));
}

std::shared_ptr<QNSettingsApplicationState> currentApplicationState() {
    const auto& security = QNSettings::sharedInstance().security();
    const auto account = security ? security->currentAccount() : nullptr;
    return account ? account->applicationState() : nullptr;
}

} // namespace

StreamingVideoFolder::StreamingVideoFolder() {
    setName(std::string(kDefaultName));
    setPopulated(true);
}

StreamingVideoFolder::StreamingVideoFolder(fnd::Coder& coder) : StreamingVideoFolder() {
    setIdentifier(coder.decodeInt("id"));
    videos_ = coder.decodeObjects<File>("videos");
    setTitle(coder.decodeText("title"));
    setFolderType(coder.decodeInt("folderType"));
    setPopulated(true);
}

void StreamingVideoFolder::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeInt(identifier(), "id");
    if (auto title = this->title(); title && !title->empty()) coder.encodeText(*title, "title");
    coder.encodeObject(videos_, "videos");
    coder.encodeInt(folderType_, "folderType");
}

void StreamingVideoFolder::setFolderType(std::int32_t type) {
    folderType_ = type;
    // Only a plain list of videos may be deleted from a list of folders.
    setCanDelete(type == FolderTypeVideos);
}

void StreamingVideoFolder::setTitle(std::string title) {
    const bool empty = title.empty();
    Folder::setTitle(std::move(title));
    if (empty) setName(std::string(kDefaultName));
}

void StreamingVideoFolder::addVideo(std::shared_ptr<File> video) { videos_.push_back(std::move(video)); }

void StreamingVideoFolder::deleteVideoAtIndex(std::size_t index, bool removeFromDisk) {
    if (index >= videos_.size()) return;
    const std::shared_ptr<File> entry = videos_[index];
    if (removeFromDisk)
        if (auto* item = dynamic_cast<MediaFile*>(entry.get())) item->doDelete();
    FileList rest;
    rest.reserve(videos_.size() - 1);
    for (std::size_t i = 0; i < videos_.size(); ++i)
        if (i != index) rest.push_back(videos_[i]);
    videos_ = std::move(rest);
}

void StreamingVideoFolder::deleteVideo(const std::shared_ptr<File>& video, bool removeFromDisk) {
    auto found = std::find(videos_.begin(), videos_.end(), video);
    if (found == videos_.end()) return;
    deleteVideoAtIndex(std::size_t(found - videos_.begin()), removeFromDisk);
}

bool StreamingVideoFolder::doDelete() {
    for (auto it = videos_.rbegin(); it != videos_.rend(); ++it)
        if (auto* item = dynamic_cast<MediaFile*>(it->get())) item->doDelete();
    videos_.clear();
    return true;
}

void StreamingVideoFolder::clearCache() {
    for (const auto& entry : videos_)
        if (auto* folder = dynamic_cast<Folder*>(entry.get())) folder->clearCache();
}

std::int32_t StreamingVideoFolder::count() const {
    switch (folderType_) {
    case FolderTypeStreamingRoot: return static_cast<std::int32_t>(kNoCount);
    case FolderTypeConversionList:
        return static_cast<std::int32_t>(ConvertManager::sharedInstance().convertList().size());
    default: return static_cast<std::int32_t>(videos_.size());
    }
}

std::int32_t StreamingVideoFolder::customSortIndex() {
    if (cachedSortIndex_ == -2) {
        if (auto state = currentApplicationState())
            cachedSortIndex_ = folderType_ == FolderTypeStreamingRoot ? state->streamingCustomSortIndex()
                                                                       : state->conversionCustomSortIndex();
    }
    return cachedSortIndex_;
}

void StreamingVideoFolder::setCustomSortIndex(std::int32_t index) {
    cachedSortIndex_ = index;
    auto state = currentApplicationState();
    if (!state) return;
    if (folderType_ == FolderTypeStreamingRoot)
        state->setStreamingCustomSortIndex(index);
    else
        state->setConversionCustomSortIndex(index);
    QNSettings::sharedInstance().save();
}

fnd::text::Ordering StreamingVideoFolder::sortStreamingFolder(const StreamingVideoFolder& other) const {
    using fnd::text::Ordering;
    const std::int32_t mine = folderType_, theirs = other.folderType_;
    const bool mineSpecial = isSpecial(), theirsSpecial = other.isSpecial();
    if (mineSpecial && theirsSpecial) {
        if (mine == theirs) return Ordering::Same;
        return mine == FolderTypeStreamingRoot ? Ordering::Ascending : Ordering::Descending;
    }
    if (mineSpecial) return Ordering::Ascending;
    if (theirsSpecial) return Ordering::Descending;
    return Ordering::Same;
}

const StreamingVideoFolder* StreamingVideoFolder::specialPair(const File& other) const {
    const auto* folder = dynamic_cast<const StreamingVideoFolder*>(&other);
    if (!folder || (!isSpecial() && !folder->isSpecial())) return nullptr;
    return folder;
}

fnd::text::Ordering StreamingVideoFolder::sortByName(const File& other) const {
    if (const auto* folder = specialPair(other)) return sortStreamingFolder(*folder);
    return fnd::text::compare(title().value_or(""), other.title().value_or(""));
}

fnd::text::Ordering StreamingVideoFolder::sortByNameReverse(const File& other) const {
    if (const auto* folder = specialPair(other)) return sortStreamingFolder(*folder);
    return inverted(fnd::text::compare(title().value_or(""), other.title().value_or("")));
}

namespace {

std::size_t videoCount(const File& item) {
    if (const auto* folder = dynamic_cast<const StreamingVideoFolder*>(&item)) return folder->videos().size();
    return 0;
}

} // namespace

fnd::text::Ordering StreamingVideoFolder::sortByCount(const File& other) const {
    if (const auto* folder = specialPair(other)) return sortStreamingFolder(*folder);
    return videos_.size() > videoCount(other) ? fnd::text::Ordering::Descending : fnd::text::Ordering::Same;
}

fnd::text::Ordering StreamingVideoFolder::sortByCountReverse(const File& other) const {
    if (const auto* folder = specialPair(other)) return sortStreamingFolder(*folder);
    return videos_.size() < videoCount(other) ? fnd::text::Ordering::Descending : fnd::text::Ordering::Same;
}
