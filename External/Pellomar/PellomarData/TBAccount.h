#pragma once
// A streaming account: the name of its cache database of server files (TBDB), the server folders it
// does not want listed, its social options and the saved options of the streaming client's own
// screens. The settings model keeps a list of them; its first one is the account in use.
//
// The cache database is "<library dir>/<databaseFile>.db", a byte copy of the template resource
// "tb.db" made by createDatabase; databaseFile is the MD5 of the creation time's description.
//
// Keyed archive, in writing order: "name", "databaseFile", "pin" (only when set), "isPinEnabled",
// "hiddenFolders", "sortMode", "sortOrder", "viewStyle", "iPadPellomarViewType",
// "iPhonePellomarViewType", "isMaster", "lastFolder", "lastScrollPosition" (a whole number),
// "facebook". Archives that name the class "Account" decode as this class (SettingsSecurity
// registers the alias).
//
// Set up on the main thread; read from request threads afterwards.

#include "External/Pellomar/PellomarData/SettingsFacebook.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TBAccount : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    // The classes an archive of accounts may hold.
    static const fnd::Coder::ClassList& archiveClasses();

    // No database yet; view style 1 on the iPhone idiom, 0 on the iPad; fresh social settings.
    TBAccount();
    explicit TBAccount(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // "<library dir>/<databaseFile>.db"; meaningful once databaseFile is set.
    std::string fullDatabasePath() const;
    // Names the database after the current time and copies the template there. A failed copy is
    // left alone: the database then opens empty and its statements fail. The caller saves the
    // account list.
    void createDatabase();
    // Deletes the database file; errors are ignored.
    void remove();

    // By filename only, exactly.
    bool isHidingFolder(const File& folder) const;
    void hideFolder(const std::shared_ptr<File>& folder);
    void unhideFolder(const File& folder);

    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    // Base name of the cache database: 32 lower-case hexadecimal digits; none until made.
    const std::optional<std::string>& databaseFile() const { return databaseFile_; }
    void setDatabaseFile(std::optional<std::string> name) { databaseFile_ = std::move(name); }
    bool isMaster() const { return isMaster_; }
    void setIsMaster(bool master) { isMaster_ = master; }
    bool isPinEnabled() const { return isPinEnabled_; }
    void setIsPinEnabled(bool enabled) { isPinEnabled_ = enabled; }
    const std::optional<std::string>& pin() const { return pin_; }
    void setPin(std::optional<std::string> pin) { pin_ = std::move(pin); }
    // Compared by filename only; none while the account hides nothing.
    const std::shared_ptr<File::FileList>& hiddenFolders() const { return hiddenFolders_; }
    void setHiddenFolders(std::shared_ptr<File::FileList> folders) { hiddenFolders_ = std::move(folders); }
    std::int32_t sortMode() const { return sortMode_; }
    void setSortMode(std::int32_t mode) { sortMode_ = mode; }
    std::int32_t sortOrder() const { return sortOrder_; }
    void setSortOrder(std::int32_t order) { sortOrder_ = order; }
    std::int32_t viewStyle() const { return viewStyle_; }
    void setViewStyle(std::int32_t style) { viewStyle_ = style; }
    std::int32_t iPadPellomarViewType() const { return iPadPellomarViewType_; }
    void setIPadPellomarViewType(std::int32_t type) { iPadPellomarViewType_ = type; }
    std::int32_t iPhonePellomarViewType() const { return iPhonePellomarViewType_; }
    void setIPhonePellomarViewType(std::int32_t type) { iPhonePellomarViewType_ = type; }
    const std::shared_ptr<File>& lastFolder() const { return lastFolder_; }
    void setLastFolder(std::shared_ptr<File> folder) { lastFolder_ = std::move(folder); }
    float lastScrollPosition() const { return lastScrollPosition_; }
    void setLastScrollPosition(float position) { lastScrollPosition_ = position; }
    const std::shared_ptr<SettingsFacebook>& facebook() const { return facebook_; }
    void setFacebook(std::shared_ptr<SettingsFacebook> facebook) { facebook_ = std::move(facebook); }

private:
    std::optional<std::string> name_;
    std::optional<std::string> databaseFile_;
    bool isMaster_ = false;
    bool isPinEnabled_ = false;
    std::optional<std::string> pin_;
    std::shared_ptr<File::FileList> hiddenFolders_;
    std::int32_t sortMode_ = 0;
    std::int32_t sortOrder_ = 0;
    std::int32_t viewStyle_ = 0;
    std::int32_t iPadPellomarViewType_ = 0;
    std::int32_t iPhonePellomarViewType_ = 0;
    std::shared_ptr<File> lastFolder_;
    float lastScrollPosition_ = 0;
    std::shared_ptr<SettingsFacebook> facebook_;
};
