#pragma once
// The items a browsing screen lists, and how the screen orders, filters and counts them: the
// listing part of MediaViewController, which owns one. It knows no view: the screen loads the
// items into it, asks it to sort, filter and count, and shows what it holds.
//
// Threads: the items are replaced whole under the listing's own lock and may be read from any
// thread (a load on the loading queue sets them); the filtered items likewise. Sorting, filtering,
// counting and the sort and filter choices belong to the main thread.

#include "Classes/Browsing/MediaCounts.h"
#include "Classes/Browsing/SortOption.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class File;
class FileStoreProtocol;

class MediaListing {
public:
    using FileList = std::vector<std::shared_ptr<File>>;

    // Sort modes (the sort options' modes) and media filters.
    enum SortMode : int {
        SortModeName = SortOption::ModeName,
        SortModeDate = SortOption::ModeDate,
        SortModeSize = SortOption::ModeSize,
        SortModeCount = SortOption::ModeCount,
        SortModeCustom = SortOption::ModeCustom,
    };
    enum MediaFilter : int {
        MediaFilterAll = 0,
        MediaFilterPhotos = 1,
        MediaFilterVideos = 2,
        MediaFilterFolders = 3,
        MediaFilterDownloads = 4,
    };

    // The store whose bulk write protection the custom order reads the items' metadata under;
    // none reads without it.
    using StoreOf = std::function<std::shared_ptr<FileStoreProtocol>()>;
    explicit MediaListing(StoreOf store = {}) : store_(std::move(store)) {}
    MediaListing(const MediaListing&) = delete;
    MediaListing& operator=(const MediaListing&) = delete;

    // --- Items -----------------------------------------------------------------------------------

    FileList files() const { return *shared(); }
    // The items without a copy: a list once set is never changed, only replaced.
    std::shared_ptr<const FileList> shared() const;
    std::size_t count() const { return shared()->size(); }
    // The items from `from` up to (not including) `to`, as far as there are any.
    FileList range(std::size_t from, std::size_t to) const;
    // The item that is `object`, or none.
    std::shared_ptr<File> find(const void* object) const;
    void setFiles(FileList files);
    // The items that pass the filter; empty when none is set (filter 0).
    FileList filtered() const;
    void setFiltered(std::optional<FileList> files);
    // What the screen shows: the filtered items, or every item when none passed or none is set.
    FileList shown() const;

    // --- Order -----------------------------------------------------------------------------------

    int sortMode() const { return sortMode_; }
    void setSortMode(int mode) { sortMode_ = mode; }
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    const std::vector<std::shared_ptr<SortOption>>& sortOptions() const { return sortOptions_; }
    void setSortOptions(std::vector<std::shared_ptr<SortOption>> options) { sortOptions_ = std::move(options); }
    // The items put in the listing's order; under the name order, a list already in that order
    // is kept without a copy.
    void sort();
    // `files` in the listing's order (sortMode and sortOrder); a stable sort. Any other mode keeps
    // the order given. The list is taken over: its items are moved into their new order.
    FileList sorted(FileList files) const;
    FileList byName(FileList files) const;
    FileList byDate(FileList files) const;
    FileList byLength(FileList files) const;
    FileList byCount(FileList files) const;
    // By name, then every listed item with a custom index moved to it (reads each item's
    // metadata, inside the store's bulk write protection).
    FileList byCustom(FileList files) const;
    // The user moved the item at `from` to `to` in custom order: every item with an index (and the
    // moved one) is renumbered to its new position, written to its metadata at once. Answers the
    // new list, none when the move is out of range.
    std::optional<FileList> move(int from, int to);

    // --- Filter and counts ---------------------------------------------------------------------

    int filter() const { return filter_; }
    void setFilter(int filter) { filter_ = filter; }
    // Whether the item passes the filter.
    static bool matches(const File& file, int filter);
    // filtered <- the items that pass the filter (none for filter 0).
    void applyFilter();
    // Counts the shown items by kind (the total is of every item); `screen` names the screen in
    // the crash report's last count.
    void countItems(const std::string& screen);
    const MediaCounts& counts() const { return counts_; }
    void setCounts(const MediaCounts& counts) { counts_ = counts; }
    // The kinds of item present, as filters, from the counts.
    void refreshAvailableTypes();
    const std::vector<int>& availableTypes() const { return availableTypes_; }
    // The footer's text ("3 Pictures,1 Video"), cached until the next count or clear.
    std::string totalUnitText();
    void clearTotalUnitText() { totalUnitText_.reset(); }

private:
    StoreOf store_;
    std::shared_ptr<const FileList> files_ = std::make_shared<const FileList>(); // replaced whole under lock_
    std::shared_ptr<const FileList> filtered_;                                   // replaced whole under lock_
    mutable std::mutex lock_;
    int sortMode_ = 0;
    int sortOrder_ = 0;
    std::vector<std::shared_ptr<SortOption>> sortOptions_;
    int filter_ = 0;
    MediaCounts counts_;
    std::vector<int> availableTypes_;
    std::optional<std::string> totalUnitText_;
};
