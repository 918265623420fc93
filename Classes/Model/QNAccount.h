#pragma once
// One account of the vault: who it is (name, identifier), how it is locked (security type and
// code or credential object), its options, its saved view state and logs, and its file system.
//
// Accounts are kept in the security section of the settings as keyed archives (keys below, in the
// writing order). Each also writes a small identity file, ".account.plist", into the top of its
// library store and, with iCloud on, its iCloud store, from which it can be restored when the
// settings no longer know it. Codes are kept as entered: that file and the settings archive hold
// them in plain text, so both are written readable by the owner only.
//
// Identifiers are 32 lower-case hexadecimal digits and name the account's folders "Media/<id>" and
// "Thumbnails/<id>". A new account's identifier is the MD5 of the creation time's text together with
// a random UUID, and is drawn again while it names a file system or a folder already there, so two
// accounts made in the same second never share folders.
//
// File systems: one per identifier for the life of the process (fileSystemForAccountID), shared
// by every account object with that identifier.
//
// Main thread only.

#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNAccountPin.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsConversion.h"
#include "Classes/Model/QNSettingsServers.h"
#include "Classes/Model/QNSettingsSlideshow.h"
#include "Classes/Model/QNSettingsStreaming.h"
#include "Classes/Model/QNSettingsSubtitles.h"
#include "Classes/Model/SecurityLogger.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class QNAccountImage;
class QNFileSystem;

class QNAccount : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    enum AccountType : std::int32_t {
        AccountTypeAdministrator = 0,
        AccountTypeRestricted = 1,
        AccountTypeMirandel = 2, // the decoy account
    };
    enum SecurityType : std::int32_t {
        SecurityTypePin = 0,
        SecurityTypePassword = 1,
        SecurityTypePhotoPassword = 2,
        SecurityTypeNone = 3,
        SecurityTypeCalculator = 4,
    };

    // The identifier of an account whose identity file could not be read yet (it may still be on
    // its way from iCloud). Never the name of any folder.
    static constexpr const char* kOrphanedAccountLoadingIdentifier = "ORPHANED_ACCOUNT_LOADING";
    static constexpr const char* kIdentityFileName = ".account.plist";
    static constexpr const char* kPhotoPasswordSuffix = "_pp.png";
    static constexpr const char* kDefaultName = "Master";

    // The code or the credential object, as securityCode() answers.
    using SecurityCode = std::variant<std::monostate, std::string, std::shared_ptr<QNAccountPin>>;

    // A new account: name "Master", the defaults, a fresh identifier and its file system.
    QNAccount();
    explicit QNAccount(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // An account restored from an identity file. When the file cannot be read the account has only
    // the placeholder identifier. It has no file system until activated.
    static std::shared_ptr<QNAccount> fromFilePlist(const std::string& path);

    // Every default of a new account (the identifier, name and file system stay).
    void setDefaults();

    // A fresh identifier: 32 lower-case hexadecimal digits not in use by this process or on disk.
    static std::string newIdentifier();
    // The file system of the identifier, made on first request and kept for the process; null for
    // an identifier that cannot name folders.
    static std::shared_ptr<QNFileSystem> fileSystemForAccountID(const std::string& identifier);
    // Stops and forgets every file system made, once the work they queued has finished (tests).
    static void resetFileSystemCacheForTesting();

    // Starts or stops the file system's change listening (first activation also reloads its roots).
    // Activating takes the file system of the identifier when the account has none yet.
    void activate();
    void deactivate();

    // Writes the identity file into the library store and, with iCloud on and its store connected,
    // into the iCloud store. False when the library copy could not be written.
    bool saveToFileStores();
    // The identity file's dictionary.
    fnd::Dictionary identityDictionary() const;

    // The photo-password picture; null when missing, or while the iCloud copy is still being
    // downloaded (the download is queued; ask again later).
    gfx::Image::Ptr photoPasswordImage();
    // Stores the picture under a new "<UUID>_pp.png" name in the stores and makes it the
    // reference. The previous picture is removed once the settings with the new name are saved.
    bool setPhotoPasswordImage(const gfx::Image& image);

    std::shared_ptr<QNAccountImage> loginImage();
    void setLoginImage(std::shared_ptr<QNAccountImage> image);
    // The file name of a random avatar; none when the avatar bundle holds none.
    static std::optional<std::string> randomLoginImage();

    // The code when set, else the credential object, else nothing.
    SecurityCode securityCode() const;
    // Nothing (or a null object) clears both; a text sets the code; an object sets the credential.
    // The other one stays as it is.
    void setSecurityCode(const SecurityCode& code);

    // --- Accessors ----------------------------------------------------------------------------------

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::shared_ptr<QNSettingsSlideshow>& slideshow() const { return slideshow_; }
    void setSlideshow(std::shared_ptr<QNSettingsSlideshow> slideshow) { slideshow_ = std::move(slideshow); }
    const std::shared_ptr<QNSettingsApplicationState>& applicationState() const { return applicationState_; }
    void setApplicationState(std::shared_ptr<QNSettingsApplicationState> state) {
        applicationState_ = std::move(state);
    }
    const std::shared_ptr<QNSettingsServers>& servers() const { return servers_; }
    void setServers(std::shared_ptr<QNSettingsServers> servers) { servers_ = std::move(servers); }
    const std::shared_ptr<QNSettingsConversion>& conversion() const { return conversion_; }
    void setConversion(std::shared_ptr<QNSettingsConversion> conversion) {
        conversion_ = std::move(conversion);
    }
    const std::shared_ptr<QNSettingsSubtitles>& subtitles() const { return subtitles_; }
    void setSubtitles(std::shared_ptr<QNSettingsSubtitles> subtitles) { subtitles_ = std::move(subtitles); }
    const std::shared_ptr<QNSettingsStreaming>& streaming() const { return streaming_; }
    void setStreaming(std::shared_ptr<QNSettingsStreaming> streaming) { streaming_ = std::move(streaming); }
    const std::optional<std::string>& pin() const { return pin_; }
    void setPin(std::optional<std::string> pin) { pin_ = std::move(pin); }
    const std::shared_ptr<QNAccountPin>& pinObject() const { return pinObject_; }
    void setPinObject(std::shared_ptr<QNAccountPin> pinObject) { pinObject_ = std::move(pinObject); }
    const std::optional<std::string>& loginImageFile() const { return loginImageFile_; }
    void setLoginImageFile(std::optional<std::string> file);
    bool pinEnabled() const { return pinEnabled_; }
    void setPinEnabled(bool enabled) { pinEnabled_ = enabled; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool showOnAccountSelection() const { return showOnAccountSelection_; }
    void setShowOnAccountSelection(bool show) { showOnAccountSelection_ = show; }
    std::int32_t accountType() const { return accountType_; }
    void setAccountType(std::int32_t type) { accountType_ = type; }
    bool isMirandel() const { return accountType_ == AccountTypeMirandel; }
    std::int32_t securityType() const { return securityType_; }
    void setSecurityType(std::int32_t type) { securityType_ = type; }
    const std::string& iPadUIThemeIdentifier() const { return iPadUIThemeIdentifier_; }
    void setIPadUIThemeIdentifier(std::string theme) { iPadUIThemeIdentifier_ = std::move(theme); }
    const std::string& iPhoneUIThemeIdentifier() const { return iPhoneUIThemeIdentifier_; }
    void setIPhoneUIThemeIdentifier(std::string theme) { iPhoneUIThemeIdentifier_ = std::move(theme); }
    bool muteSwitchEnabled() const { return muteSwitchEnabled_; }
    void setMuteSwitchEnabled(bool enabled) { muteSwitchEnabled_ = enabled; }
    std::int32_t dummyInvalidLoginCount() const { return dummyInvalidLoginCount_; }
    void setDummyInvalidLoginCount(std::int32_t count) { dummyInvalidLoginCount_ = count; }
    std::int32_t resume() const { return resume_; }
    void setResume(std::int32_t resume) { resume_ = resume; }
    bool playSingleVideo() const { return playSingleVideo_; }
    void setPlaySingleVideo(bool single) { playSingleVideo_ = single; }
    std::int32_t videoRepeatMode() const { return videoRepeatMode_; }
    void setVideoRepeatMode(std::int32_t mode) { videoRepeatMode_ = mode; }
    bool videoShuffle() const { return videoShuffle_; }
    void setVideoShuffle(bool shuffle) { videoShuffle_ = shuffle; }
    std::int32_t videoOrientationLock() const { return videoOrientationLock_; }
    void setVideoOrientationLock(std::int32_t lock) { videoOrientationLock_ = lock; }
    bool historyDisabled() const { return historyDisabled_; }
    void setHistoryDisabled(bool disabled) { historyDisabled_ = disabled; }
    bool streamingEnabled() const { return streamingEnabled_; }
    void setStreamingEnabled(bool enabled) { streamingEnabled_ = enabled; }
    const std::shared_ptr<SecurityLogger>& securityLogger() const { return securityLogger_; }
    void setSecurityLogger(std::shared_ptr<SecurityLogger> logger) { securityLogger_ = std::move(logger); }
    const std::shared_ptr<QNAccountMediaHistory>& historyStreaming() const { return historyStreaming_; }
    const std::shared_ptr<QNAccountMediaHistory>& historyLocal() const { return historyLocal_; }
    const std::shared_ptr<QNAccountMediaHistory>& historyCloud() const { return historyCloud_; }
    const std::optional<std::string>& preservationPath() const { return preservationPath_; }
    void setPreservationPath(std::optional<std::string> path) { preservationPath_ = std::move(path); }
    std::int32_t preservationViewType() const { return preservationViewType_; }
    void setPreservationViewType(std::int32_t type) { preservationViewType_ = type; }
    float preservationOffset() const { return preservationOffset_; }
    void setPreservationOffset(float offset) { preservationOffset_ = offset; }
    bool videoPlayerNotInSlideshow() const { return videoPlayerNotInSlideshow_; }
    void setVideoPlayerNotInSlideshow(bool notInSlideshow) { videoPlayerNotInSlideshow_ = notInSlideshow; }
    bool iCloudDisabled() const { return iCloudDisabled_; }
    void setICloudDisabled(bool disabled) { iCloudDisabled_ = disabled; }
    const std::string& securityReference() const { return securityReference_; }
    void setSecurityReference(std::string reference) { securityReference_ = std::move(reference); }
    // A decoy account never shows the sync service, whatever is stored.
    bool morwenthDisabled() const { return morwenthDisabled_ || isMirandel(); }
    void setMorwenthDisabled(bool disabled) { morwenthDisabled_ = disabled; }

    const std::shared_ptr<QNFileSystem>& fileSystem() const { return fileSystem_; }
    // The recently viewed lists take the same file system.
    void setFileSystem(std::shared_ptr<QNFileSystem> fileSystem);
    bool active() const { return active_; }

    // The photo-password picture replaced by setPhotoPasswordImage and not removed yet; the
    // settings remove it after saving the new reference.
    const std::optional<std::string>& replacedSecurityReference() const { return replacedSecurityReference_; }
    // Removes the replaced picture from the stores (only a "<UUID>_pp.png" name).
    void removeReplacedPhotoPasswordImage();

private:
    struct Blank {};
    explicit QNAccount(Blank) {}

    void makeHistories();

    std::string name_ = kDefaultName;
    std::string identifier_;
    std::shared_ptr<QNSettingsSlideshow> slideshow_;
    std::shared_ptr<QNSettingsApplicationState> applicationState_;
    std::shared_ptr<QNSettingsServers> servers_;
    std::shared_ptr<QNSettingsConversion> conversion_;
    std::shared_ptr<QNSettingsSubtitles> subtitles_;
    std::shared_ptr<QNSettingsStreaming> streaming_;
    std::optional<std::string> pin_;
    std::shared_ptr<QNAccountPin> pinObject_;
    std::optional<std::string> loginImageFile_;
    bool pinEnabled_ = false;
    bool enabled_ = false;
    bool showOnAccountSelection_ = false;
    std::int32_t accountType_ = AccountTypeAdministrator;
    std::int32_t securityType_ = 0;
    std::string iPadUIThemeIdentifier_;
    std::string iPhoneUIThemeIdentifier_;
    bool muteSwitchEnabled_ = false;
    std::int32_t dummyInvalidLoginCount_ = 0;
    std::int32_t resume_ = 0;
    bool playSingleVideo_ = false;
    std::int32_t videoRepeatMode_ = 0;
    bool videoShuffle_ = false;
    std::int32_t videoOrientationLock_ = 0;
    bool historyDisabled_ = false;
    bool streamingEnabled_ = false;
    std::shared_ptr<SecurityLogger> securityLogger_;
    std::shared_ptr<QNAccountMediaHistory> historyStreaming_;
    std::shared_ptr<QNAccountMediaHistory> historyLocal_;
    std::shared_ptr<QNAccountMediaHistory> historyCloud_;
    std::optional<std::string> preservationPath_;
    std::int32_t preservationViewType_ = 0;
    float preservationOffset_ = 0;
    bool videoPlayerNotInSlideshow_ = false;
    bool iCloudDisabled_ = false;
    std::string securityReference_ = kPhotoPasswordSuffix;
    bool morwenthDisabled_ = false;
    std::shared_ptr<QNFileSystem> fileSystem_;
    std::shared_ptr<QNAccountImage> loginImage_;
    bool active_ = false;
    std::optional<std::string> replacedSecurityReference_;
};
