#include "Classes/Browsing/MediaListing.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/Core/ArrayExtensions.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <typeinfo>
#include <unordered_map>

namespace {

using FileList = MediaListing::FileList;

// Whether the item is one of the vault's own (a MediaFile).
bool isVaultItem(const File& file) {
    return MediaFile::isPictureOrFilm(file) || dynamic_cast<const MediaFile*>(&file) != nullptr;
}

// The name an item sorts by: a folder's title, a vault item's file name, a streaming item's name.
// A folder's title is made on request, so it is kept in `titles`; the other names are read in place.
std::string_view sortName(const File& file, std::deque<std::string>& titles) {
    auto text = [](const std::optional<std::string>& name) { return name ? std::string_view(*name) : std::string_view(); };
    // A picture or film is no folder: nothing but its name is read from it.
    if (MediaFile::isPictureOrFilm(file)) return text(file.filename());
    // Only a directory can be a folder: the other items skip that cast.
    if (const auto* folder = file.isDirectory() ? dynamic_cast<const Folder*>(&file) : nullptr)
        return titles.emplace_back(folder->title().value_or(""));
    if (dynamic_cast<const MediaFile*>(&file)) return text(file.filename());
    return text(file.name());
}

constexpr unsigned kNameOrder = fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch;

// How the items stand against name order: in it already (as a folder's load lists them), in
// exactly its reverse with no two names alike (as a list just sorted the other way stands: a
// stable sort then only reverses it), or neither. Plain ASCII names are compared pair by pair,
// without making a key for each item; a list with other names answers neither.
enum class Standing { InOrder, Reversed, Neither };

Standing nameStanding(const FileList& files, bool descending) {
    const auto outOfOrder = descending ? fnd::text::Ordering::Ascending : fnd::text::Ordering::Descending;
    std::deque<std::string> titles;
    std::string_view previous;
    bool inOrder = true, reversed = files.size() > 1;
    // Reading an item's name is a cache miss: the names of a block of items are gathered in a pass
    // that does nothing else, where those reads overlap, and compared from there.
    constexpr std::size_t kBlock = 64;
    std::array<std::string_view, kBlock> names;
    for (std::size_t first = 0; first < files.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, files.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            names[i] = sortName(*files[first + i], titles);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view name = names[i];
            if (!fnd::text::isASCII(name)) return Standing::Neither;
            if (first + i > 0) {
                const auto ordering = fnd::text::compare(previous, name, kNameOrder);
                inOrder = inOrder && ordering != outOfOrder;
                reversed = reversed && ordering == outOfOrder;
                if (!inOrder && !reversed) return Standing::Neither;
            }
            previous = name;
        }
    }
    return inOrder ? Standing::InOrder : Standing::Reversed;
}

template <class Key> using KeyedIndexes = std::vector<std::pair<Key, std::size_t>>;

// Sorts stably by the keys made once for the items (a comparator would remake them n log n times),
// `keys[i]` being the key of `files[i]`. The items are moved into their new order: each copy of an
// item's reference touches the item.
template <class Key> FileList sortByKeys(FileList files, KeyedIndexes<Key> keys, bool descending) {
    const auto before = [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    };
    // A folder's load lists its items by name: shown in that order, they are checked in one pass
    // and kept as they are, which is what a stable sort would make of them. Items in the other
    // order with no two keys alike (the same sort the other way) are turned round.
    if (std::is_sorted(keys.begin(), keys.end(), before)) return files;
    if (std::adjacent_find(keys.begin(), keys.end(),
                           [&](const auto& a, const auto& b) { return !before(b, a); }) == keys.end()) {
        std::reverse(files.begin(), files.end());
        return files;
    }
    std::stable_sort(keys.begin(), keys.end(), before);
    FileList sorted;
    sorted.reserve(files.size());
    for (const auto& [key, index] : keys)
        sorted.push_back(std::move(files[index]));
    return sorted;
}

template <class Key, class KeyOf> FileList sortByKey(FileList files, KeyOf keyOf, bool descending) {
    KeyedIndexes<Key> keys;
    keys.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        keys.emplace_back(keyOf(*files[i]), i);
    return sortByKeys(std::move(files), std::move(keys), descending);
}

// Moves each item in turn to its index of `list` as moveObject does (every copy taken out, then
// inserted at the index when that is below the count, else appended). One move on the flat list
// shifts the whole list; here the list is held in blocks of positions for the moves, so a move
// shifts one block, and the items are moved into their places once at the end: no reference of
// the list is copied, and only the moved items are looked up.
void moveObjects(FileList& list, const std::vector<std::pair<std::int32_t, std::shared_ptr<File>>>& moves) {
    constexpr std::size_t kBlock = 256;
    constexpr std::uint32_t kNowhere = UINT32_MAX;
    // Each moved item, by the order it first comes among the moves, and where the list holds it.
    std::unordered_map<const File*, std::uint32_t> movedIndex;
    movedIndex.reserve(moves.size());
    std::vector<const std::shared_ptr<File>*> movedItems;
    for (const auto& [index, file] : moves)
        if (movedIndex.emplace(file.get(), std::uint32_t(movedItems.size())).second)
            movedItems.push_back(&file);
    // An id is a position of `list`, or past the list's end a moved item the list lacks.
    const std::size_t listed = list.size();
    std::vector<std::uint32_t> idOfMoved(movedItems.size(), kNowhere);
    for (std::size_t i = 0; i < listed; ++i) {
        const auto found = movedIndex.find(list[i].get());
        if (found == movedIndex.end()) continue;
        if (idOfMoved[found->second] != kNowhere) {
            // A moved item the list holds twice loses both copies on its move: keep to the flat list.
            for (const auto& [index, item] : moves)
                moveObject(list, item, std::size_t(index));
            return;
        }
        idOfMoved[found->second] = std::uint32_t(i);
    }
    std::vector<std::uint32_t> blockOf(listed, 0);
    for (std::size_t k = 0; k < movedItems.size(); ++k)
        if (idOfMoved[k] == kNowhere) {
            idOfMoved[k] = std::uint32_t(blockOf.size());
            blockOf.push_back(kNowhere);
        }
    std::vector<std::vector<std::uint32_t>> blocks(1);
    for (std::uint32_t id = 0; id < listed; ++id) {
        if (blocks.back().size() == kBlock) blocks.emplace_back();
        blocks.back().push_back(id);
        blockOf[id] = std::uint32_t(blocks.size() - 1);
    }
    auto renumberFrom = [&](std::size_t first) {
        for (std::size_t b = first; b < blocks.size(); ++b)
            for (const auto id : blocks[b])
                blockOf[id] = std::uint32_t(b);
    };
    std::size_t count = listed;
    for (const auto& [index, file] : moves) {
        const std::uint32_t id = idOfMoved[movedIndex.find(file.get())->second];
        if (const auto from = blockOf[id]; from != kNowhere) {
            auto& block = blocks[from];
            block.erase(std::find(block.begin(), block.end(), id));
            blockOf[id] = kNowhere;
            --count;
            if (block.empty() && blocks.size() > 1) {
                blocks.erase(blocks.begin() + from);
                renumberFrom(from);
            }
        }
        // The block that holds the target position; past the end is the end of the last block.
        std::size_t at = std::min(std::size_t(index), count), b = 0;
        while (b + 1 < blocks.size() && at > blocks[b].size())
            at -= blocks[b++].size();
        auto& block = blocks[b];
        block.insert(block.begin() + std::ptrdiff_t(at), id);
        blockOf[id] = std::uint32_t(b);
        ++count;
        if (block.size() > 2 * kBlock) {
            std::vector<std::uint32_t> tail(block.begin() + kBlock, block.end());
            block.resize(kBlock);
            blocks.insert(blocks.begin() + std::ptrdiff_t(b) + 1, std::move(tail));
            renumberFrom(b + 1);
        }
    }
    // The ids of the moved items the list lacked, back to the items.
    std::vector<const std::shared_ptr<File>*> added(blockOf.size() - listed, nullptr);
    for (std::size_t k = 0; k < movedItems.size(); ++k)
        if (idOfMoved[k] >= listed) added[idOfMoved[k] - listed] = movedItems[k];
    FileList placed;
    placed.reserve(count);
    for (const auto& block : blocks)
        for (const auto id : block)
            placed.push_back(id < listed ? std::move(list[id]) : *added[id - listed]);
    list = std::move(placed);
}

bool isVideoItem(const File& file) {
    return dynamic_cast<const Video*>(&file) || dynamic_cast<const VideoURL*>(&file) || file.isVideo();
}
bool isFolderItem(const File& file) {
    return dynamic_cast<const Folder*>(&file) || file.isDirectory();
}
bool isDownloadJob(const ConvertFile& job) {
    return job.status() == ConvertFile::StatusDownloading || job.status() == ConvertFile::StatusDownloaded;
}

FileList nameOrdered(FileList files, bool descending) {
    // Kept as it is, or turned round: what a stable sort would make of it.
    switch (nameStanding(files, descending)) {
    case Standing::InOrder:
        return files;
    case Standing::Reversed:
        std::reverse(files.begin(), files.end());
        return files;
    case Standing::Neither:
        break;
    }
    std::deque<std::string> titles;
    // A list sorted before reaches its items in no order of memory, and reading an item's name is a
    // cache miss. The names of a block of items are gathered in a pass that does nothing else, where
    // those reads overlap; the block's keys are then made from names still in the cache.
    constexpr std::size_t kBlock = 64;
    std::array<std::string_view, kBlock> names;
    KeyedIndexes<fnd::text::ComparisonKey> keys;
    keys.reserve(files.size());
    for (std::size_t first = 0; first < files.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, files.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            names[i] = sortName(*files[first + i], titles);
        for (std::size_t i = 0; i < count; ++i)
            keys.emplace_back(fnd::text::ComparisonKey(names[i], kNameOrder), first + i);
    }
    return sortByKeys(std::move(files), std::move(keys), descending);
}

} // namespace

// ---- items ----

std::shared_ptr<const MediaListing::FileList> MediaListing::shared() const {
    std::lock_guard lock(lock_);
    return files_;
}

MediaListing::FileList MediaListing::range(std::size_t from, std::size_t to) const {
    const auto all = shared();
    from = std::min(from, all->size());
    to = std::clamp(to, from, all->size());
    return FileList(all->begin() + std::ptrdiff_t(from), all->begin() + std::ptrdiff_t(to));
}

std::shared_ptr<File> MediaListing::find(const void* object) const {
    if (!object) return nullptr;
    for (const auto& file : *shared())
        if (file.get() == object) return file;
    return nullptr;
}

void MediaListing::setFiles(FileList files) {
    auto list = std::make_shared<const FileList>(std::move(files));
    {
        std::lock_guard lock(lock_);
        list.swap(files_);
    }
    list.reset(); // the list replaced, outside the lock
}

MediaListing::FileList MediaListing::filtered() const {
    std::lock_guard lock(lock_);
    return filtered_ ? *filtered_ : FileList{};
}

void MediaListing::setFiltered(std::optional<FileList> files) {
    auto list = files ? std::make_shared<const FileList>(std::move(*files)) : nullptr;
    {
        std::lock_guard lock(lock_);
        list.swap(filtered_);
    }
    list.reset();
}

MediaListing::FileList MediaListing::shown() const {
    auto passed = filtered();
    return passed.empty() ? files() : passed;
}

// ---- order ----

void MediaListing::sort() {
    const auto current = shared();
    // A list already in name order stays as it is, not even copied; one in exactly the reverse
    // order is turned round.
    if (sortMode_ == SortModeName) {
        switch (nameStanding(*current, sortOrder_ == 1)) {
        case Standing::InOrder:
            return;
        case Standing::Reversed:
            setFiles(FileList(current->rbegin(), current->rend()));
            return;
        case Standing::Neither:
            break;
        }
    }
    setFiles(sorted(*current));
}

MediaListing::FileList MediaListing::sorted(FileList files) const {
    switch (sortMode_) {
    case SortModeName: return byName(std::move(files));
    case SortModeDate: return byDate(std::move(files));
    case SortModeSize: return byLength(std::move(files));
    case SortModeCount: return byCount(std::move(files));
    case SortModeCustom: return byCustom(std::move(files));
    default: return files;
    }
}

MediaListing::FileList MediaListing::byName(FileList files) const {
    return nameOrdered(std::move(files), sortOrder_ == 1);
}

MediaListing::FileList MediaListing::byDate(FileList files) const {
    // Order 0 lists the newest first.
    return sortByKey<double>(
        std::move(files), [](const File& file) { return file.date().value_or(fnd::Date{}).secondsSinceReference; },
        sortOrder_ != 1);
}

MediaListing::FileList MediaListing::byLength(FileList files) const {
    // A vault item's length is its size; a streaming item's, its duration.
    return sortByKey<double>(
        std::move(files),
        [](const File& file) {
            if (isVaultItem(file)) return static_cast<double>(file.fileSize());
            return file.duration();
        },
        sortOrder_ == 1);
}

MediaListing::FileList MediaListing::byCount(FileList files) const {
    // Items that are not folders hold nothing: they sort with the empty folders.
    return sortByKey<std::size_t>(
        std::move(files),
        [](const File& file) -> std::size_t {
            if (!dynamic_cast<const Folder*>(&file)) return 0;
            auto sub = file.subItems();
            return sub ? sub->size() : 0;
        },
        sortOrder_ == 1);
}

MediaListing::FileList MediaListing::byCustom(FileList files) const {
    FileList list = nameOrdered(std::move(files), false);
    auto place = [&] {
        // The screen's items that hold a place, by custom index (an index read loads the item's
        // metadata); items without one sort after them and stay where the name put them.
        std::vector<std::pair<std::int32_t, std::shared_ptr<File>>> indexed;
        // A picture or film is told by its exact class, without a cast that walks the classes.
        for (const auto& file : *shared()) {
            if (!file) continue;
            auto* media = MediaFile::isPictureOrFilm(*file) ? static_cast<MediaFile*>(file.get())
                                                            : dynamic_cast<MediaFile*>(file.get());
            if (media)
                if (const auto index = media->customSortIndex(); index >= 0) indexed.emplace_back(index, file);
        }
        std::stable_sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        moveObjects(list, indexed);
    };
    if (auto store = store_ ? store_() : nullptr)
        store->bulkWriteProtectionForBlock(place);
    else
        place();
    return list;
}

std::optional<MediaListing::FileList> MediaListing::move(int from, int to) {
    if (from == to || from < 0 || to < 0) return std::nullopt;
    FileList moved = files();
    if (std::size_t(from) >= moved.size()) return std::nullopt;
    const auto item = moved[std::size_t(from)];
    moveObjectFromIndex(moved, std::size_t(from), std::size_t(to));
    for (std::size_t i = 0; i < moved.size(); ++i) {
        auto media = std::dynamic_pointer_cast<MediaFile>(moved[i]);
        if (!media) continue;
        if (moved[i] == item || media->customSortIndex() != -1) media->setCustomSortIndex(std::int32_t(i));
    }
    setFiles(moved);
    return moved;
}

// ---- filter ----

bool MediaListing::matches(const File& file, int filter) {
    const auto* job = dynamic_cast<const ConvertFile*>(&file);
    switch (filter) {
    case MediaFilterAll: return true;
    case MediaFilterPhotos: return dynamic_cast<const Picture*>(&file) != nullptr;
    case MediaFilterVideos:
        return dynamic_cast<const Video*>(&file) || dynamic_cast<const VideoURL*>(&file) || (file.isVideo() && !job);
    case MediaFilterFolders: return isFolderItem(file);
    case MediaFilterDownloads: return job && isDownloadJob(*job);
    default: return false;
    }
}

void MediaListing::applyFilter() {
    if (filter_ == MediaFilterAll) {
        setFiltered(std::nullopt);
        return;
    }
    FileList passed;
    for (const auto& file : *shared())
        if (file && matches(*file, filter_)) passed.push_back(file);
    setFiltered(std::move(passed));
}

// ---- counts ----

void MediaListing::countItems(const std::string& screen) {
    totalUnitText_.reset();
    const auto all = shared();
    auto passed = filtered();
    const bool useFiltered = !passed.empty();
    const auto& counted = useFiltered ? passed : *all;
    fnd::CrashReport::sharedInstance().setValue(
        "lastRefreshMediaCount", std::string("using ") + (useFiltered ? "self.filteredFiles" : "self.files") + " on " + screen);
    MediaCounts counts;
    for (const auto& file : counted) {
        if (!file) continue;
        // The vault's own items, nearly all of a large folder, are told by their exact class: the
        // casts below would walk the class tree five times for every photo.
        const std::type_info& type = typeid(*file);
        if (MediaFile::isPictureOrFilm(*file)) {
            if (file->isDirectory())
                ++counts.folderCount;
            else if (type != typeid(Picture) || file->isVideo())
                ++counts.videoCount;
            else
                ++counts.pictureCount;
            continue;
        }
        if (type == typeid(Folder)) {
            ++counts.folderCount;
            continue;
        }
        if (const auto* job = dynamic_cast<const ConvertFile*>(file.get())) {
            if (isDownloadJob(*job))
                ++counts.downloadCount;
            else
                ++counts.convertCount;
        } else if (isFolderItem(*file)) {
            ++counts.folderCount;
        } else if (isVideoItem(*file)) {
            ++counts.videoCount;
        } else if (dynamic_cast<const Picture*>(file.get())) {
            ++counts.pictureCount;
        }
    }
    counts.totalCount = static_cast<std::int32_t>(all->size());
    counts_ = counts;
}

void MediaListing::refreshAvailableTypes() {
    std::vector<int> types;
    if (counts_.pictureCount > 0) types.push_back(MediaFilterPhotos);
    if (counts_.videoCount > 0) types.push_back(MediaFilterVideos);
    if (counts_.folderCount > 0) types.push_back(MediaFilterFolders);
    if (counts_.downloadCount > 0) types.push_back(MediaFilterDownloads);
    availableTypes_ = std::move(types);
}

std::string MediaListing::totalUnitText() {
    if (!totalUnitText_) {
        const std::pair<std::int32_t, const char*> kinds[] = {
            {counts_.pictureCount, "Picture"}, {counts_.videoCount, "Video"},
            {counts_.folderCount, "Folder"},   {counts_.convertCount, "Conversion"},
            {counts_.downloadCount, "Download"},
        };
        std::string text;
        for (const auto& [count, word] : kinds) {
            if (count <= 0) continue;
            if (!text.empty()) text += ',';
            text += std::to_string(count) + ' ' + word + (count == 1 ? "" : "s");
        }
        totalUnitText_ = std::move(text);
    }
    return *totalUnitText_;
}
