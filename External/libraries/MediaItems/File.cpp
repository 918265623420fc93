#include "External/libraries/MediaItems/File.h"

#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/Core/SQLiteResultSet.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/Core/TimeFormatter.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/MediaItems/FileServerSide.h"
#include "External/libraries/MediaItems/PictureExtensions.h"
#include "External/libraries/MediaItems/TBRemoteImageProcessingInfo.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Media/AssetImageGenerator.h"

#include <algorithm>
#include <array>

FND_DEFINE_CLASS(File, "File", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

// The count of live items. Items are made and dropped by the ten thousand when a long listing
// arrives or goes, and a locked add on one shared counter for each was a fifth of what making an
// item costs. So each thread counts into a slot of its own with plain stores, and the count is
// the sum of the slots. A thread gives its slot back when it ends, its count left in it for the
// next thread that takes the slot; a thread that found every slot taken, or has given its slot
// back, counts into the shared remainder.
class LiveCount {
public:
    void add(int delta) {
        if (Slot* slot = threadSlot())
            slot->count.store(slot->count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
        else
            remainder_.fetch_add(delta, std::memory_order_relaxed);
    }

    int value() const {
        int sum = remainder_.load(std::memory_order_relaxed);
        for (const Slot& slot : slots_)
            sum += slot.count.load(std::memory_order_relaxed);
        return sum;
    }

private:
    struct alignas(64) Slot {
        std::atomic<int> count{0};
        std::atomic<bool> taken{false};
    };

    // Plain thread-locals: they outlive the thread's objects, so a count after the hand-back
    // (an item dropped by a later thread-local's destructor) still finds them.
    static inline thread_local Slot* slot_ = nullptr;
    static inline thread_local bool settled_ = false;

    Slot* threadSlot() {
        if (settled_) return slot_;
        settled_ = true;
        for (Slot& slot : slots_) {
            bool free = false;
            if (!slot.taken.compare_exchange_strong(free, true, std::memory_order_acquire)) continue;
            slot_ = &slot;
            struct HandBack {
                ~HandBack() {
                    slot_->taken.store(false, std::memory_order_release);
                    slot_ = nullptr;
                }
            };
            static thread_local HandBack handBack;
            break;
        }
        return slot_;
    }

    std::array<Slot, 64> slots_;
    std::atomic<int> remainder_{0};
};

constinit LiveCount liveFiles;

std::mutex iconSizeLock;
fnd::Size sharedIconSize{79, 79};

fnd::text::Ordering reversed(fnd::text::Ordering ordering) {
    return fnd::text::Ordering(-int(ordering));
}

template <class T> fnd::text::Ordering compareValues(const T& a, const T& b) {
    if (a < b) return fnd::text::Ordering::Ascending;
    if (b < a) return fnd::text::Ordering::Descending;
    return fnd::text::Ordering::Same;
}

std::optional<std::string> fileDecodeOptionalText(fnd::Coder& coder, std::string_view key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeText(key);
}

} // namespace

// --- Making and archiving ----------------------------------------------------------------------------

File::File() {
    init();
}

File::Columns::Columns(const SQLiteResultSet& rows)
    : title(rows.columnIndexForName("title")), path(rows.columnIndexForName("path")), id(rows.columnIndexForName("id")),
      watched(rows.columnIndexForName("watched")), duration(rows.columnIndexForName("duration")),
      lastPosition(rows.columnIndexForName("lastPosition")), date(rows.columnIndexForName("date")),
      type(rows.columnIndexForName("type")), localPath(rows.columnIndexForName("localPath")),
      bytes(rows.columnIndexForName("bytes")), width(rows.columnIndexForName("width")),
      height(rows.columnIndexForName("height")) {}

File::Row::Row(const SQLiteResultSet& rows, const Columns& columns)
    : title(rows.stringForColumnIndex(columns.title)), path(rows.stringForColumnIndex(columns.path)),
      localPath(rows.stringForColumnIndex(columns.localPath)), identifier(rows.intForColumnIndex(columns.id)),
      watched(rows.intForColumnIndex(columns.watched)), type(rows.intForColumnIndex(columns.type)),
      width(rows.intForColumnIndex(columns.width)), height(rows.intForColumnIndex(columns.height)),
      duration(rows.doubleForColumnIndex(columns.duration)),
      lastPosition(rows.doubleForColumnIndex(columns.lastPosition)),
      date(rows.doubleForColumnIndex(columns.date)), bytes(rows.longLongIntForColumnIndex(columns.bytes)) {}

File::File(SQLiteResultSet& row) : File(Row(row, Columns(row))) {}

File::File(Row row) {
    init();
    name_ = std::move(row.title);
    absolutePath_ = std::move(row.path);
    identifier_ = row.identifier;
    watched_ = row.watched;
    duration_ = row.duration;
    lastPosition_ = row.lastPosition;
    date_ = fnd::Date::fromUnix(row.date);
    type_ = row.type;
    // Most rows have no local path: the rare members are made only for one that has.
    if (row.localPath) rare().localPath = std::move(row.localPath);
    totalBytes_ = std::uint64_t(row.bytes);
    videoSize_ = {double(row.width), double(row.height)};
}

File::File(fnd::Coder& coder) {
    init();
    // Each through its setter, in this order: the parent path clears the cached absolute path
    // before the stored one is put back, and the directory flag also sets the video flag.
    setName(fileDecodeOptionalText(coder, "name"));
    setFilename(fileDecodeOptionalText(coder, "filename"));
    setDateString(fileDecodeOptionalText(coder, "dateString"));
    setParentAbsolutePath(fileDecodeOptionalText(coder, "parentAbsolutePath"));
    setAbsolutePath(fileDecodeOptionalText(coder, "absolutePath"));
    setIsDirectory(coder.decodeBool("isDirectory"));
    setLocalPath(fileDecodeOptionalText(coder, "localPath"));
    if (coder.containsValueForKey("subItems"))
        setSubItems(std::make_shared<FileList>(coder.decodeObjects<File>("subItems")));
}

void File::init() {
    liveFiles.add(1);
    observeRemoteImages();
}

// The remote image queue's answer names the file it is for and keeps it alive, so one observer
// hands it over for every file: an observer of its own per file cost a folder of ten thousand
// items twenty thousand registrations to list and as many removals to let go.
void File::observeRemoteImages() {
    static const fnd::ObserverToken token = fnd::NotificationCenter::defaultCenter().addObserver(
        &liveFiles, kTBRemoteImageProcessorDidProcessFileNotification, nullptr, [](const fnd::Notification& note) {
            if (!note.object) return;
            const auto& info = *static_cast<const TBRemoteImageProcessingInfo*>(note.object);
            if (const auto& file = info.file()) file->fetchedRemoteImage(info);
        });
    (void)token;
}

File::~File() {
    delete rare_.load(std::memory_order_acquire);
    liveFiles.add(-1);
}

File::Rare& File::rare() {
    Rare* made = rare_.load(std::memory_order_acquire);
    if (made) return *made;
    auto fresh = std::make_unique<Rare>();
    // Another thread may have made them meanwhile: then that thread's are kept, these dropped.
    if (rare_.compare_exchange_strong(made, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *made;
}

const File::Rare& File::rareOrNone() const {
    static const Rare none;
    const Rare* made = madeRare();
    return made ? *made : none;
}

void File::encodeWithCoder(fnd::Coder& coder) const {
    if (name_) coder.encodeText(*name_, "name");
    if (const auto& text = filename()) coder.encodeText(*text, "filename");
    if (const auto& text = dateString()) coder.encodeText(*text, "dateString");
    if (parentAbsolutePath_) coder.encodeText(*parentAbsolutePath_, "parentAbsolutePath");
    coder.encodeText(absolutePath(), "absolutePath");
    coder.encodeBool(isDirectory_, "isDirectory");
    if (const auto& path = localPath()) coder.encodeText(*path, "localPath");
    if (auto children = subItems()) coder.encodeObject(*children, "subItems");
}

// --- Class-wide ----------------------------------------------------------------------------------------

void File::setIconSize(fnd::Size size) {
    std::lock_guard guard(iconSizeLock);
    sharedIconSize = size;
}

fnd::Size File::classIconSize() {
    std::lock_guard guard(iconSizeLock);
    return sharedIconSize;
}

const std::vector<std::string>& File::fileExtensions() {
    static const std::vector<std::string> list = {"mov", "avi",  "mpg",  "mpeg", "mp4", "m4v", "wmv",
                                                  "flv", "rm",   "ogg",  "ogm",  "3gp", "asf", "asx",
                                                  "mkv", "divx", "xvid", "rmvb", "wtv",  "webm"};
    return list;
}

const std::vector<std::string>& pictureFileExtensions() {
    static const std::vector<std::string> list = {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "jpf"};
    return list;
}

const std::vector<std::string>& File::directlyDownloadableFileExtensions() {
    static const std::vector<std::string> list = {"avi", "wmv",  "mpg",  "mpeg", "mp4", "m4v", "mkv",
                                                  "mov", "divx", "xvid", "3gp",  "ogg", "ogm", "asx",
                                                  "rm",  "flv",  "asf",  "rmvb", "wtv", "webm"};
    return list;
}

const std::vector<std::string>& File::nonNativeFileExtensions() {
    static const std::vector<std::string> list = {"avi", "wmv", "mpg", "mpeg", "mkv", "divx", "xvid", "3gp",
                                                  "ogg", "ogm", "rm",  "flv",  "asf", "asx",  "rmvb", "wtv", "webm"};
    return list;
}

const std::vector<std::string>& File::nativeFileExtensions() {
    static const std::vector<std::string> list = {"mov", "mp4", "m4v"};
    return list;
}

bool File::showAllocCount() {
    FND_LOG_DEBUG("File", "File Alloc Count %i", liveFiles.value());
    return true;
}

int File::allocCount() {
    return liveFiles.value();
}

// --- Properties with rules -----------------------------------------------------------------------------

void File::setName(std::optional<std::string> name) {
    // A file name taken from the name keeps the old name.
    if (filenameIsName_) {
        filename_ = name_;
        filenameIsName_ = false;
    }
    name_ = std::move(name);
}

void File::setIsDirectory(bool directory) {
    isDirectory_ = directory;
    isVideo_ = !directory;
}

namespace {

// The locks of the items' images, child lists, video sizes and track lists, shared out by address.
// Each is held only to copy or swap one member, never while taking another, so items sharing one
// merely take turns.
std::mutex& fileMemberLockFor(const File* file) {
    struct alignas(64) Padded {
        std::mutex lock;
    };
    static Padded locks[64];
    const auto address = reinterpret_cast<std::uintptr_t>(file);
    return locks[(address >> 4) * 0x9E3779B97F4A7C15ull >> 58].lock;
}

} // namespace

gfx::Image::Ptr File::image() const {
    std::lock_guard guard(fileMemberLockFor(this));
    return image_;
}

void File::setImage(gfx::Image::Ptr image) {
    {
        std::lock_guard guard(fileMemberLockFor(this));
        image_.swap(image);
    }
    // The replaced image is let go outside the lock.
}

std::shared_ptr<File::FileList> File::subItems() const {
    std::lock_guard guard(fileMemberLockFor(this));
    return subItems_;
}

void File::setSubItems(std::shared_ptr<FileList> items) {
    {
        std::lock_guard guard(fileMemberLockFor(this));
        subItems_.swap(items);
    }
    // The replaced list, and with it any child no one else holds, goes outside the lock.
}

fnd::Size File::videoSize() const {
    std::lock_guard guard(fileMemberLockFor(this));
    return videoSize_;
}

void File::setVideoSize(fnd::Size size) {
    std::lock_guard guard(fileMemberLockFor(this));
    videoSize_ = size;
}

File::StreamList File::videoStreams() const {
    std::lock_guard guard(fileMemberLockFor(this));
    return rareOrNone().videoStreams;
}

void File::setVideoStreams(StreamList streams) {
    Rare& made = rare();
    std::lock_guard guard(fileMemberLockFor(this));
    made.videoStreams.swap(streams);
}

File::StreamList File::audioStreams() const {
    std::lock_guard guard(fileMemberLockFor(this));
    return rareOrNone().audioStreams;
}

void File::setAudioStreams(StreamList streams) {
    Rare& made = rare();
    std::lock_guard guard(fileMemberLockFor(this));
    made.audioStreams.swap(streams);
}

File::StreamList File::subtitleStreams() const {
    std::lock_guard guard(fileMemberLockFor(this));
    return rareOrNone().subtitleStreams;
}

void File::setSubtitleStreams(StreamList streams) {
    Rare& made = rare();
    std::lock_guard guard(fileMemberLockFor(this));
    made.subtitleStreams.swap(streams);
}

void File::setSubItemCount(std::int32_t count) {
    subItemCount_ = count;
    hasAccurateSubItemCount_ = true;
}

// --- Names, paths and texts ----------------------------------------------------------------------------

std::optional<std::string> File::displayName() const {
    if (!name_) return std::nullopt;
    std::string shown = fnd::text::stringByDeletingPathExtension(*name_);
    std::replace(shown.begin(), shown.end(), '.', ' ');
    return shown;
}

std::string File::description() const {
    return fnd::format("<%s: %p> %@", std::string(className()), static_cast<const void*>(this),
                       name_.value_or("(null)"));
}

std::string File::relativePath() const {
    const std::string name = filename().value_or("");
    return parentRelativePath_ ? *parentRelativePath_ + name : name;
}

std::string File::absolutePath() const {
    if (absolutePath_) return *absolutePath_;
    if (!parentAbsolutePath_) return "/";
    const auto& name = filename();
    std::string path = *parentAbsolutePath_ + name.value_or("") + (isDirectory_ ? "/" : "");
    if (name) absolutePath_ = path;
    return path;
}

void File::setParentAbsolutePath(std::optional<std::string> path) {
    parentAbsolutePath_ = std::move(path);
    absolutePath_.reset();
    if (!parentAbsolutePath_) return;
    if (auto children = subItems()) {
        const FileList snapshot = *children;
        const std::string here = absolutePath();
        for (const auto& child : snapshot)
            if (child) child->setParentAbsolutePath(here);
    }
}

std::optional<std::string> File::fullLocalPath() const {
    const auto& path = localPath();
    if (!path) return std::nullopt;
    if (localType_ == 1) return path;
    return fileStoreDirectory() + "/" + *path;
}

std::string File::fileStoreDirectory() const {
    return ApplicationCategories::cacheDirectory();
}

std::optional<std::string> File::fileExtension() const {
    auto extension = StringCategories::fileExtension(relativePath());
    if (!extension) return std::nullopt;
    return fnd::text::lowercaseString(*extension);
}

std::string File::uniqueFileName() const {
    return StringCategories::stringAsMD5HexHash(
        fnd::format("%@-%lli", absolutePath(), static_cast<long long>(totalBytes_)));
}

bool File::remove() {
    auto path = fullLocalPath();
    if (!path) return false;
    return fnd::FileManager::removeItem(*path);
}

std::optional<fnd::Date> File::date() const {
    if (!date_) {
        // A server's text that does not parse leaves no date (and is tried again next time).
        const auto& text = dateString();
        date_ = text ? DateFormatter::sharedInstance().dateFromString(*text, "yyyy-MM-dd HH:mm:ss")
                     : fnd::Date::now();
    }
    return date_;
}

std::optional<std::string> File::formattedDate() const {
    auto when = date();
    if (!when) return std::nullopt;
    return DateFormatter::sharedInstance().formatDateAsDayMonth(when);
}

std::optional<std::string> File::formattedDateFull() const {
    auto when = date();
    if (!when) return std::nullopt;
    return DateFormatter::sharedInstance().formatDateAsDayMonthYear(when);
}

std::string File::formatSize(std::uint64_t bytes) {
    // Each unit starts at 1023 of the one below, so 1023 bytes read 1.0 KB.
    double size = double(bytes);
    if (size < 1023) return fnd::format("%i bytes", static_cast<long long>(size));
    size /= 1024;
    if (size < 1023) return fnd::format("%1.1f KB", size);
    size /= 1024;
    if (size < 1023) return fnd::format("%1.1f MB", size);
    size /= 1024;
    return fnd::format("%1.1f GB", size);
}

std::string File::formattedSize() const {
    return totalBytes_ == 0 ? std::string() : formatSize(totalBytes_);
}

std::optional<std::string> File::timeString() const {
    if (duration() == 0) return std::nullopt;
    return TimeFormatter(duration()).toString();
}

gfx::Image::Ptr File::watchedImage() const {
    if (duration() == 0) return nullptr;
    switch (watched_) {
    case 0:
        return gfx::Image::named("icon-not-watched.png");
    case 1:
        return gfx::Image::named("icon-half-watched.png");
    case 2:
        return gfx::Image::named("icon-watched.png");
    default:
        return nullptr;
    }
}

// --- Children and tracks -------------------------------------------------------------------------------

bool File::hasSubFiles() const {
    auto children = subItems();
    if (!children) return false;
    const FileList snapshot = *children;
    return std::any_of(snapshot.begin(), snapshot.end(),
                       [](const auto& f) { return f && !f->isDirectory(); });
}

bool File::hasSubDirectories() const {
    auto children = subItems();
    if (!children) return false;
    const FileList snapshot = *children;
    return std::any_of(snapshot.begin(), snapshot.end(), [](const auto& f) { return f && f->isDirectory(); });
}

bool File::loadedStreamInformation() const {
    const Rare& rare = rareOrNone();
    return rare.videoStreams || rare.audioStreams || rare.subtitleStreams;
}

bool File::hasSelectableStreams() const {
    auto size = [](const StreamList& list) { return list ? list->size() : 0; };
    const Rare& rare = rareOrNone();
    return size(rare.videoStreams) >= 2 || size(rare.audioStreams) >= 2 || size(rare.subtitleStreams) > 1;
}

// --- What the item supports ----------------------------------------------------------------------------

bool File::supportsDirectStream() const {
    static const std::vector<std::string> streamable = {"mp4", "m4v", "mov"};
    std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(absolutePath()));
    return std::find(streamable.begin(), streamable.end(), extension) != streamable.end();
}

bool File::supportsDirectDownload() const {
    // As written: "AVI" is not "avi".
    std::string extension = fnd::text::pathExtension(name_.value_or(""));
    const auto& list = directlyDownloadableFileExtensions();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

// --- Sorting -------------------------------------------------------------------------------------------

fnd::text::Ordering File::sortByName(const File& other) const {
    return fnd::text::compare(name_.value_or(""), other.name_.value_or(""),
                        fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch);
}

fnd::text::Ordering File::sortByNameReverse(const File& other) const {
    return reversed(sortByName(other));
}

fnd::text::Ordering File::sortByDate(const File& other) const {
    auto mine = date(), theirs = other.date();
    return compareValues(mine.value_or(fnd::Date{}), theirs.value_or(fnd::Date{}));
}

fnd::text::Ordering File::sortByDateReverse(const File& other) const {
    return reversed(sortByDate(other));
}

fnd::text::Ordering File::sortByDuration(File& other) {
    if (auto* server = FileServerSide::installed()) {
        if (!populated_) server->populateFileData(*this);
        if (!other.populated_) server->populateFileData(other);
    }
    return compareValues(duration(), other.duration());
}

fnd::text::Ordering File::sortByDurationReverse(File& other) {
    return reversed(sortByDuration(other));
}
