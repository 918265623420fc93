#pragma once
// The local store: one folder tree of the sandbox, in the application's Library folder or its
// Caches folder. It keeps the protocol's default answers to the remote, sharing and download
// questions (everything is local and complete), so callers treat every store alike.
//
// Root: without useDirectory the root is the base folder itself (fnd::Sandbox's
// applicationLibraryDirectory or applicationCachesDirectory; `directory` is kept but plays no part
// in paths). With useDirectory it is the base folder's parent followed by `directory`: an
// account's stores are "<Library>/Media/<id>" (location 0) and "<Caches>/Thumbnails/<id>"
// (location 1).
//
// Single instance: while the class's switch is on (it starts on), the first store created becomes
// the single instance and every later creation gives null; the application turns the switch off
// at launch, before any account store is made. Creation therefore goes through create().
//
// Keyed archive: "directory" (text), "location" (integer), "useDirectory" (bool); decoding creates
// the store again, so the root is computed on the reading device.
//
// Threads: no lock and no mutable state after creation; every operation runs on the caller's
// thread, the protection handlers and completions included.

#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FileStore : public fnd::Object, public FileStoreProtocol, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr std::int32_t kLibraryLocation = 0;
    static constexpr std::int32_t kCacheLocation = 1;

    // Migration markers in the user defaults.
    static constexpr const char* kFoldersDefaultsKey = "folders";
    static constexpr const char* kDoneMigrateDefaultsKey = "doneMigrate";

    // A store without a root yet. Null under the single-instance rule.
    static std::shared_ptr<FileStore> create();
    // A store whose root follows the root rule. Null under the single-instance rule.
    static std::shared_ptr<FileStore> create(std::optional<std::string> directory, std::int32_t location,
                                             bool useDirectory);
    static std::shared_ptr<FileStore> create(std::optional<std::string> directory, std::int32_t location) {
        return create(std::move(directory), location, false);
    }
    static std::shared_ptr<FileStore> create(std::optional<std::string> directory) {
        return create(std::move(directory), kLibraryLocation, false);
    }
    // From a keyed archive.
    static std::shared_ptr<FileStore> decode(fnd::Coder& coder);

    // The single instance, made (over the library folder) on first use while the switch is on;
    // null when the switch was off before any store was made.
    static std::shared_ptr<FileStore> sharedInstance();
    static void useAsSingleton(bool useSingleton);
    // Switch on again, no single instance.
    static void resetForTesting();

    // Computes the root by the root rule for that base location (0 when not given).
    void setupDirectories(std::int32_t location);
    void setupDirectories() { setupDirectories(kLibraryLocation); }
    // Creates the root with missing parents when it does not exist, saying so on the console.
    void createRootDirectory();

    // The one-off move of the Documents folder's content into the library folder, for
    // installations that still have the old layout (the "folders" default).
    bool needsMigration();
    void migrateIfRequired();

    const std::optional<std::string>& directory() const { return directory_; }
    void setDirectory(std::optional<std::string> directory) { directory_ = std::move(directory); }
    // The absolute root; empty before the root is set up.
    const std::string& fsPath() const { return fsPath_; }
    void setFsPath(std::string fsPath) { fsPath_ = std::move(fsPath); }
    std::int32_t location() const { return location_; }
    bool useDirectory() const { return useDirectory_; }

    bool writeRemoteResourceForFile(const std::string& path, const std::string& destination);
    using FileStoreProtocol::writeRemoteResourceForFile;

    // --- FileStoreProtocol ---
    void bulkWriteProtectionForBlock(const Block& block) override;
    void protectedReadAtPath(const std::string& path, const Block& block) override;
    void protectedWriteAtPath(const std::string& path, const Block& block) override;
    std::string unsafeFullPathForFile(const std::string& path) override;
    std::uint64_t fileSize(const std::string& path) override;
    std::optional<fnd::Date> fileDate(const std::string& path, std::int32_t kind) override;
    void setDate(fnd::Date date, const std::string& path, std::int32_t kind) override;
    void createSubFolder(const std::string& path) override;
    std::string fullPathForFile(const std::string& path) override;
    bool supportsFullPathForFile() override { return true; }
    bool hasFile(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::optional<std::vector<std::string>> allFiles() override;
    std::optional<std::vector<std::string>> allFilesInSubFolder(const std::string& path) override;
    std::optional<std::vector<Entry>> allEntriesInSubFolder(const std::string& path) override;
    std::optional<std::vector<fnd::URL>> allFilesInSubFolderOptions(const std::string& path,
                                                                    unsigned options) override;
    std::optional<std::size_t> countOfFilesInSubFolderOptions(const std::string& path, unsigned options,
                                                              std::size_t limit = SIZE_MAX) override;
    std::vector<std::string> allFilesContainingName(const std::string& name) override;
    bool containsActualFiles() override;
    bool deleteFile(const std::string& path) override;
    bool copyFullPath(const std::string& source, const std::string& path) override;
    bool moveFullPath(const std::string& source, const std::string& path) override;
    bool copyFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool symlinkFullPath(const std::string& target, const std::string& path) override;
    bool isSymlink(const std::string& path) override;
    std::optional<fnd::URL> urlForFile(const std::string& path) override;
    std::optional<fnd::Data> getFile(const std::string& path) override;
    bool storeFile(const std::string& path, const fnd::Data& data) override;
    std::optional<fnd::Value> getExtendedAttribute(const std::string& path, const std::string& key) override;
    void removeExtendedAttribute(const std::string& path, const std::string& key) override;
    void setExtendedAttribute(const std::string& path, const fnd::Value& value,
                              const std::string& key) override;
    bool isEqualToFileStore(const FileStoreProtocol* other) override;

    // --- fnd::Coding ---
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Only create() makes stores (the single-instance rule needs to be able to refuse).
    class Passkey {
        Passkey() = default;
        friend class FileStore;
    };
    explicit FileStore(Passkey) {}

private:
    static std::shared_ptr<FileStore> allocate();
    // Absolute path of a relative one, or empty when it is refused (StorePath).
    std::string absolute(const std::string& path) const;
    std::string absoluteForWriting(const std::string& path) const;

    std::int32_t location_ = kLibraryLocation;
    std::string fsPath_;
    std::optional<std::string> directory_;
    bool useDirectory_ = false;
};
