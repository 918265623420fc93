#include "External/libraries/FileManagement/FileStore.h"

#include "External/libraries/Core/FileManagerCategories.h"
#include "External/libraries/FileManagement/FileStoreHelper.h"
#include "External/libraries/FileManagement/StorePath.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UserDefaults.h"

#include <mutex>
#include <sys/stat.h>

using fnd::FileManager;

FND_DEFINE_CLASS(FileStore, "FileStore", fnd::Object, c) {
    c.factory([] { return FileStore::create(); });
    c.decoder([](fnd::Coder& coder) { return FileStore::decode(coder); });
}

namespace {

// The single-instance bookkeeping of the class.
std::mutex singletonLock;
bool singletonSwitch = true;
std::shared_ptr<FileStore> singleInstance;

bool fileStoreItemExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

void fileStoreCreateParentOf(const std::string& path) {
    FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(path), true);
}

} // namespace

// --- Creation -------------------------------------------------------------------------------------

std::shared_ptr<FileStore> FileStore::allocate() {
    std::lock_guard guard(singletonLock);
    if (!singletonSwitch) return std::make_shared<FileStore>(Passkey());
    if (singleInstance) return nullptr;
    singleInstance = std::make_shared<FileStore>(Passkey());
    return singleInstance;
}

std::shared_ptr<FileStore> FileStore::create() {
    return allocate();
}

std::shared_ptr<FileStore> FileStore::create(std::optional<std::string> directory, std::int32_t location,
                                             bool useDirectory) {
    auto store = allocate();
    if (!store) return nullptr;
    store->directory_ = std::move(directory);
    store->useDirectory_ = useDirectory;
    store->location_ = location;
    store->setupDirectories(location);
    return store;
}

std::shared_ptr<FileStore> FileStore::decode(fnd::Coder& coder) {
    std::optional<std::string> directory;
    if (coder.containsValueForKey("directory")) directory = coder.decodeText("directory");
    return create(std::move(directory), coder.decodeInt("location"), coder.decodeBool("useDirectory"));
}

void FileStore::encodeWithCoder(fnd::Coder& coder) const {
    if (directory_) coder.encodeObject(*directory_, "directory");
    coder.encodeInt(location_, "location");
    coder.encodeBool(useDirectory_, "useDirectory");
}

std::shared_ptr<FileStore> FileStore::sharedInstance() {
    std::shared_ptr<FileStore> instance;
    {
        std::lock_guard guard(singletonLock);
        instance = singleInstance;
    }
    if (!instance) {
        // Made like any other store: with the switch off it is an independent store nobody keeps.
        if (auto made = create()) made->setupDirectories();
        std::lock_guard guard(singletonLock);
        instance = singleInstance;
    }
    return instance;
}

void FileStore::useAsSingleton(bool useSingleton) {
    std::lock_guard guard(singletonLock);
    singletonSwitch = useSingleton;
}

void FileStore::resetForTesting() {
    std::lock_guard guard(singletonLock);
    singletonSwitch = true;
    singleInstance.reset();
}

void FileStore::setupDirectories(std::int32_t location) {
    std::string base = location == kCacheLocation ? fnd::Sandbox::applicationCachesDirectory()
                                                  : fnd::Sandbox::applicationLibraryDirectory();
    fsPath_ = base;
    if (useDirectory_) {
        // A directory that could climb out of the Library or Caches folder makes no root at all.
        std::string directory = directory_.value_or("");
        fsPath_ = StorePath::isAcceptable(directory)
                      ? fnd::text::stringByDeletingLastPathComponent(base) + "/" + directory
                      : std::string();
    }
}

void FileStore::createRootDirectory() {
    if (fsPath_.empty() || FileManager::fileExists(fsPath_)) return;
    FND_LOG_INFO("FileStore", "touchRootDirectory %s", fsPath_.c_str());
    if (!FileManager::createDirectory(fsPath_, true))
        FND_LOG_WARNING("FileStore", "error touching root directory!");
}

// --- Documents migration --------------------------------------------------------------------------

bool FileStore::needsMigration() {
    auto& defaults = fnd::UserDefaults::standard();
    if (!defaults.objectForKey(kFoldersDefaultsKey).isNull())
        return defaults.objectForKey(kDoneMigrateDefaultsKey).isNull();
    defaults.setObject(fnd::Value("1"), kDoneMigrateDefaultsKey);
    return false;
}

void FileStore::migrateIfRequired() {
    if (!needsMigration()) return;
    std::string documents = fnd::Sandbox::documentsDirectory();
    std::string library = fnd::Sandbox::applicationLibraryDirectory();
    if (auto names = FileManager::contentsOfDirectory(documents)) {
        // Each failure (a name already taken in the library folder) leaves that entry where it was.
        for (const auto& name : *names)
            FileManager::moveItem(documents + "/" + name, library + "/" + name);
    }
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Value("1"), kDoneMigrateDefaultsKey);
    defaults.synchronize();
}

// --- Paths ----------------------------------------------------------------------------------------

std::string FileStore::absolute(const std::string& path) const {
    return StorePath::absolutePath(fsPath_, path);
}

std::string FileStore::absoluteForWriting(const std::string& path) const {
    return StorePath::absolutePathForWriting(fsPath_, path);
}

std::string FileStore::unsafeFullPathForFile(const std::string& path) {
    return fullPathForFile(path);
}

std::string FileStore::fullPathForFile(const std::string& path) {
    return absolute(path);
}

std::optional<fnd::URL> FileStore::urlForFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return fnd::URL::fileURLWithPath(full);
}

bool FileStore::isEqualToFileStore(const FileStoreProtocol* other) {
    auto* store = dynamic_cast<const FileStore*>(other);
    if (!store) return false;
    // Unset values never compare equal, as two absent texts do not on the platform.
    return directory_ && store->directory_ && *directory_ == *store->directory_ && !fsPath_.empty() &&
           fsPath_ == store->fsPath_;
}

// --- Protection: the local store has nothing to coordinate with ---------------------------------

void FileStore::bulkWriteProtectionForBlock(const Block& block) {
    if (block) block();
}

void FileStore::protectedReadAtPath(const std::string&, const Block& block) {
    if (block) block();
}

void FileStore::protectedWriteAtPath(const std::string&, const Block& block) {
    if (block) block();
}

// --- Items ----------------------------------------------------------------------------------------

std::uint64_t FileStore::fileSize(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return 0;
    auto attributes = FileManager::attributesOfItem(full);
    return attributes ? attributes->size : 0;
}

std::optional<fnd::Date> FileStore::fileDate(const std::string& path, std::int32_t kind) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return kind == kCreationDate ? creationDateForFileAtPath(full) : modificationDateForFileAtPath(full);
}

void FileStore::setDate(fnd::Date date, const std::string& path, std::int32_t kind) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return;
    if (kind == kCreationDate)
        FileManager::setCreationDate(full, date);
    else
        FileManager::setModificationDate(full, date);
}

void FileStore::createSubFolder(const std::string& path) {
    std::string full = absoluteForWriting(path);
    if (!full.empty()) FileManager::createDirectory(full, true);
}

bool FileStore::hasFile(const std::string& path) {
    std::string full = absolute(path);
    return !full.empty() && FileManager::fileExists(full);
}

bool FileStore::isDirectory(const std::string& path) {
    std::string full = absolute(path);
    return !full.empty() && FileManager::isDirectory(full);
}

bool FileStore::isSymlink(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return false;
    auto attributes = FileManager::attributesOfItem(full);
    return attributes && attributes->type == fnd::FileType::SymbolicLink;
}

// --- Listings -------------------------------------------------------------------------------------

std::optional<std::vector<std::string>> FileStore::allFiles() {
    if (fsPath_.empty()) return std::nullopt;
    return FileManager::contentsOfDirectory(fsPath_);
}

std::optional<std::vector<std::string>> FileStore::allFilesInSubFolder(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return FileManager::contentsOfDirectory(full);
}

std::optional<std::vector<FileStore::Entry>> FileStore::allEntriesInSubFolder(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    auto listing = FileManager::contentsOfDirectoryWithTypes(full);
    if (!listing) return std::nullopt;
    return entriesOfListing(path, std::move(*listing));
}

std::optional<std::vector<fnd::URL>> FileStore::allFilesInSubFolderOptions(const std::string& path,
                                                                           unsigned options) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return FileManager::contentsOfDirectoryURLs(full, options);
}

std::optional<std::size_t> FileStore::countOfFilesInSubFolderOptions(const std::string& path, unsigned options,
                                                                   std::size_t limit) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return FileManager::countOfDirectory(full, options, limit);
}

std::vector<std::string> FileStore::allFilesContainingName(const std::string& name) {
    std::vector<std::string> found;
    found.reserve(5);
    if (fsPath_.empty()) return found;
    auto walk = FileManager::enumerator(fsPath_);
    if (!walk) return found;
    const std::string wanted = fnd::text::lowercaseString(name);
    while (auto relative = walk->next()) {
        std::size_t slash = relative->find_last_of('/');
        std::string_view component = slash == std::string::npos
                                         ? std::string_view(*relative)
                                         : std::string_view(*relative).substr(slash + 1);
        if (fnd::text::lowercaseString(component).find(wanted) != std::string::npos)
            found.push_back(std::move(*relative));
    }
    return found;
}

bool FileStore::containsActualFiles() {
    if (fsPath_.empty()) return false;
    auto walk = FileManager::enumerator(fsPath_);
    if (!walk) return false;
    while (walk->next())
        if (walk->entryType() != fnd::FileType::Directory) return true;
    return false;
}

// --- Changes --------------------------------------------------------------------------------------

bool FileStore::deleteFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return false;
    FileManager::removeItem(full);
    // Success is the item being gone, whether or not it was there to begin with.
    return !fileStoreItemExists(full);
}

bool FileStore::copyFullPath(const std::string& source, const std::string& path) {
    return copyFullPath(source, path, nullptr);
}

bool FileStore::moveFullPath(const std::string& source, const std::string& path) {
    return moveFullPath(source, path, nullptr);
}

bool FileStore::copyFullPath(const std::string& source, const std::string& path, const Completion& done) {
    std::string destination = absolute(path);
    bool copied = false;
    if (!destination.empty()) {
        fileStoreCreateParentOf(destination);
        copied = FileManager::copyItem(source, destination);
    }
    if (done) done(copied);
    return copied;
}

bool FileStore::moveFullPath(const std::string& source, const std::string& path, const Completion& done) {
    std::string destination = absolute(path);
    bool moved = false;
    if (!destination.empty()) {
        fileStoreCreateParentOf(destination);
        moved = FileManager::moveItem(source, destination);
    }
    if (done) done(moved);
    return moved;
}

bool FileStore::moveFile(const std::string& from, const std::string& to) {
    std::string source = absolute(from);
    std::string destination = absolute(to);
    if (source.empty() || destination.empty()) return false;
    fileStoreCreateParentOf(destination);
    return FileManager::moveItem(source, destination);
}

bool FileStore::symlinkFullPath(const std::string& target, const std::string& path) {
    std::string link = absolute(path);
    if (link.empty()) return false;
    fileStoreCreateParentOf(link);
    return FileManager::createSymbolicLink(link, target);
}

// --- Content and attributes -----------------------------------------------------------------------

std::optional<fnd::Data> FileStore::getFile(const std::string& path) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return FileManager::contentsAtPath(full);
}

bool FileStore::storeFile(const std::string& path, const fnd::Data& data) {
    std::string full = absoluteForWriting(path);
    if (full.empty()) return false;
    fileStoreCreateParentOf(full);
    return FileManager::writeData(full, data, false);
}

std::optional<fnd::Value> FileStore::getExtendedAttribute(const std::string& path, const std::string& key) {
    std::string full = absolute(path);
    if (full.empty()) return std::nullopt;
    return FileStoreHelper::getExtendedAttributeForKey(key, full);
}

void FileStore::removeExtendedAttribute(const std::string& path, const std::string& key) {
    std::string full = absoluteForWriting(path);
    if (!full.empty()) FileStoreHelper::removeExtendedAttributeForKey(key, full);
}

void FileStore::setExtendedAttribute(const std::string& path, const fnd::Value& value,
                                     const std::string& key) {
    std::string full = absoluteForWriting(path);
    if (!full.empty()) FileStoreHelper::setExtendedAttribute(value, key, full);
}

bool FileStore::writeRemoteResourceForFile(const std::string&, const std::string&) {
    return false;
}
