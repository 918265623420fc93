#include "Classes/Model/QNAccount.h"

#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/Core/StringCategories.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>

FND_DEFINE_CLASS(QNAccount, "QNAccount", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

// The platform's default description of a date: "2026-12-12 11:52:46 +0000".
std::string dateDescription(fnd::Date date) {
    const std::time_t seconds = static_cast<std::time_t>(date.unixSeconds());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

std::map<std::string, std::shared_ptr<QNFileSystem>>& fileSystemCache() {
    static std::map<std::string, std::shared_ptr<QNFileSystem>> cache;
    return cache;
}

bool isIdentifierUsable(const std::string& identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier != QNAccount::kOrphanedAccountLoadingIdentifier &&
           identifier.find('/') == std::string::npos && identifier.find('\0') == std::string::npos;
}

// A name setPhotoPasswordImage gave: a UUID followed by "_pp.png". Only such files are ever removed.
bool isGeneratedPictureName(const std::string& name) {
    const std::string suffix = QNAccount::kPhotoPasswordSuffix;
    if (name.size() != 36 + suffix.size() || name.compare(36, suffix.size(), suffix) != 0) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        const char ch = name[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? ch != '-' : !std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

bool writeIdentityFile(const fnd::Dictionary& identity, const std::string& path) {
    const auto bytes = fnd::Value(identity).toPlistData(fnd::Value::Format::XML);
    // The file holds the account's code in plain text: readable by the owner only.
    return fnd::FileManager::writeData(path, bytes, true, nullptr, 0600);
}

} // namespace

QNAccount::QNAccount() {
    identifier_ = newIdentifier();
    setDefaults();
    setFileSystem(fileSystemForAccountID(identifier_));
}

void QNAccount::setDefaults() {
    slideshow_ = std::make_shared<QNSettingsSlideshow>();
    applicationState_ = std::make_shared<QNSettingsApplicationState>();
    servers_ = std::make_shared<QNSettingsServers>();
    conversion_ = std::make_shared<QNSettingsConversion>();
    subtitles_ = std::make_shared<QNSettingsSubtitles>();
    subtitles_->setColour(std::string(SettingsSubtitles::kDefaultColour));
    subtitles_->setFont(SettingsSubtitles::kDefaultFont);
    subtitles_->setSize(SettingsSubtitles::kDefaultSize);
    streaming_ = std::make_shared<QNSettingsStreaming>();
    pin_.reset();
    pinObject_.reset();
    setLoginImageFile(randomLoginImage());
    pinEnabled_ = true;
    enabled_ = true;
    showOnAccountSelection_ = false;
    accountType_ = AccountTypeAdministrator;
    securityType_ = SecurityTypeNone;
    iPadUIThemeIdentifier_ = "aluminium";
    iPhoneUIThemeIdentifier_ = "default-iphone";
    muteSwitchEnabled_ = false;
    dummyInvalidLoginCount_ = 0;
    resume_ = 0;
    playSingleVideo_ = false;
    videoRepeatMode_ = 0;
    videoShuffle_ = false;
    videoOrientationLock_ = 0;
    historyDisabled_ = false;
    streamingEnabled_ = true;
    securityLogger_ = std::make_shared<SecurityLogger>();
    historyStreaming_.reset();
    historyLocal_.reset();
    historyCloud_.reset();
    makeHistories();
    preservationPath_.reset();
    preservationViewType_ = 0;
    preservationOffset_ = 0;
    videoPlayerNotInSlideshow_ = false;
    iCloudDisabled_ = false;
    securityReference_ = kPhotoPasswordSuffix;
    morwenthDisabled_ = false;
}

QNAccount::QNAccount(fnd::Coder& coder) {
    name_ = coder.decodeText("name");
    identifier_ = coder.decodeText("identifier");
    slideshow_ = coder.decodeObject<QNSettingsSlideshow>("slideshow");
    servers_ = coder.decodeObject<QNSettingsServers>("servers");
    conversion_ = coder.decodeObject<QNSettingsConversion>("conversion");
    subtitles_ = coder.decodeObject<QNSettingsSubtitles>("subtitles");
    streaming_ = coder.decodeObject<QNSettingsStreaming>("streaming");
    if (coder.containsValueForKey("pin")) pin_ = coder.decodeText("pin");
    pinObject_ = coder.decodeObject<QNAccountPin>("pinObject");
    pinEnabled_ = coder.decodeBool("pinEnabled");
    enabled_ = coder.decodeBool("enabled");
    showOnAccountSelection_ = coder.decodeBool("showOnAccountSelection");
    securityType_ = coder.decodeInt("securityType");
    accountType_ = coder.decodeInt("accountType");
    if (coder.containsValueForKey("loginImageFile")) loginImageFile_ = coder.decodeText("loginImageFile");
    dummyInvalidLoginCount_ = coder.decodeInt("dummyInvalidLoginCount");
    resume_ = coder.decodeInt("resume");
    playSingleVideo_ = coder.decodeBool("playSingleVideo");
    streamingEnabled_ = coder.decodeBool("streamingEnabled");
    muteSwitchEnabled_ = coder.decodeBool("muteSwitchEnabled");
    iCloudDisabled_ = coder.decodeBool("iCloudDisabled");
    applicationState_ = coder.decodeObject<QNSettingsApplicationState>("applicationState");
    videoShuffle_ = coder.decodeBool("videoShuffle");
    videoRepeatMode_ = coder.decodeInt("videoRepeatMode");
    videoOrientationLock_ = coder.decodeInt("videoOrientationLock");
    iPadUIThemeIdentifier_ = coder.decodeText("iPadUIThemeIdentifier");
    iPhoneUIThemeIdentifier_ = coder.decodeText("iPhoneUIThemeIdentifier");
    historyDisabled_ = coder.decodeBool("historyDisabled");
    morwenthDisabled_ = coder.decodeBool("morwenthDisabled");
    videoPlayerNotInSlideshow_ = coder.decodeBool("videoPlayerNotInSlideshow");
    preservationViewType_ = coder.decodeInt("preservationViewType");
    if (coder.containsValueForKey("preservationPath"))
        preservationPath_ = coder.decodeText("preservationPath");
    preservationOffset_ = coder.decodeFloat("preservationOffset");

    fileSystem_ = fileSystemForAccountID(identifier_);
    if (!conversion_) conversion_ = std::make_shared<QNSettingsConversion>();
    if (!streaming_) streaming_ = std::make_shared<QNSettingsStreaming>();
    if (!servers_) servers_ = std::make_shared<QNSettingsServers>();
    if (!subtitles_) {
        subtitles_ = std::make_shared<QNSettingsSubtitles>();
        subtitles_->setColour(std::string(SettingsSubtitles::kDefaultColour));
        subtitles_->setFont(SettingsSubtitles::kDefaultFont);
        subtitles_->setSize(SettingsSubtitles::kDefaultSize);
    }
    securityLogger_ = coder.decodeObject<SecurityLogger>("securityLogger");
    if (!securityLogger_) securityLogger_ = std::make_shared<SecurityLogger>();
    historyStreaming_ = coder.decodeObject<QNAccountMediaHistory>("historyStreaming");
    historyLocal_ = coder.decodeObject<QNAccountMediaHistory>("historyLocal");
    historyCloud_ = coder.decodeObject<QNAccountMediaHistory>("historyCloud");
    makeHistories();
    securityReference_ = coder.containsValueForKey("securityReference")
                             ? coder.decodeText("securityReference")
                             : kPhotoPasswordSuffix;
    setFileSystem(fileSystem_);
}

void QNAccount::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(name_, "name");
    coder.encodeText(identifier_, "identifier");
    coder.encodeObject(slideshow_, "slideshow");
    coder.encodeObject(applicationState_, "applicationState");
    coder.encodeObject(servers_, "servers");
    coder.encodeObject(conversion_, "conversion");
    coder.encodeObject(subtitles_, "subtitles");
    coder.encodeObject(streaming_, "streaming");
    if (pin_) coder.encodeText(*pin_, "pin");
    coder.encodeObject(pinObject_, "pinObject");
    if (loginImageFile_) coder.encodeText(*loginImageFile_, "loginImageFile");
    coder.encodeBool(pinEnabled_, "pinEnabled");
    coder.encodeBool(enabled_, "enabled");
    coder.encodeBool(showOnAccountSelection_, "showOnAccountSelection");
    coder.encodeInt(accountType_, "accountType");
    coder.encodeInt(securityType_, "securityType");
    coder.encodeInt(0, "iPadUITheme"); // kept for older readers; nothing reads it
    coder.encodeText(iPadUIThemeIdentifier_, "iPadUIThemeIdentifier");
    coder.encodeText(iPhoneUIThemeIdentifier_, "iPhoneUIThemeIdentifier");
    coder.encodeBool(muteSwitchEnabled_, "muteSwitchEnabled");
    coder.encodeInt(dummyInvalidLoginCount_, "dummyInvalidLoginCount");
    coder.encodeInt(resume_, "resume");
    coder.encodeBool(playSingleVideo_, "playSingleVideo");
    coder.encodeInt(videoRepeatMode_, "videoRepeatMode");
    coder.encodeBool(videoShuffle_, "videoShuffle");
    coder.encodeInt(videoOrientationLock_, "videoOrientationLock");
    coder.encodeBool(historyDisabled_, "historyDisabled");
    coder.encodeBool(streamingEnabled_, "streamingEnabled");
    coder.encodeObject(securityLogger_, "securityLogger");
    coder.encodeObject(historyStreaming_, "historyStreaming");
    coder.encodeObject(historyLocal_, "historyLocal");
    coder.encodeObject(historyCloud_, "historyCloud");
    if (preservationPath_) coder.encodeText(*preservationPath_, "preservationPath");
    coder.encodeInt(preservationViewType_, "preservationViewType");
    coder.encodeFloat(preservationOffset_, "preservationOffset");
    coder.encodeBool(videoPlayerNotInSlideshow_, "videoPlayerNotInSlideshow");
    coder.encodeBool(iCloudDisabled_, "iCloudDisabled");
    coder.encodeText(securityReference_, "securityReference");
    coder.encodeBool(morwenthDisabled(), "morwenthDisabled");
}

std::shared_ptr<QNAccount> QNAccount::fromFilePlist(const std::string& path) {
    std::shared_ptr<QNAccount> account(new QNAccount(Blank{}));
    const std::optional<fnd::Value> stored = fnd::Value::readPlistFile(path);
    const fnd::Dictionary* identity = stored ? stored->dictionary() : nullptr;
    if (!identity) {
        account->identifier_ = kOrphanedAccountLoadingIdentifier;
        return account;
    }
    account->setDefaults();
    auto text = [identity](const char* key) -> std::optional<std::string> {
        auto found = identity->find(key);
        if (found == identity->end() || !found->second.string()) return std::nullopt;
        return *found->second.string();
    };
    if (auto name = text("name")) account->name_ = *name;
    if (auto identifier = text("identifier")) account->identifier_ = *identifier;
    account->pin_ = text("pin");
    if (auto reference = text("securityReference")) account->securityReference_ = *reference;
    if (auto found = identity->find("pinObjectData"); found != identity->end() && found->second.data())
        account->pinObject_ =
            fnd::Coder::unarchiveObject<QNAccountPin>(*found->second.data(), QNSettings::archiveClasses());
    if (auto found = identity->find("securityTypeNumber");
        found != identity->end() && found->second.isNumber())
        account->securityType_ = found->second.intValue();
    return account;
}

std::string QNAccount::newIdentifier() {
    const std::string media = fnd::Sandbox::libraryDirectory() + "/Media/";
    for (;;) {
        // The date alone repeats within a second; the UUID keeps identifiers apart.
        const std::string identifier = StringCategories::stringAsMD5HexHash(
            dateDescription(fnd::Date::now()) + " " + StringCategories::uuid());
        std::error_code ec;
        if (fileSystemCache().count(identifier) || std::filesystem::exists(media + identifier, ec)) continue;
        return identifier;
    }
}

std::shared_ptr<QNFileSystem> QNAccount::fileSystemForAccountID(const std::string& identifier) {
    if (!isIdentifierUsable(identifier)) return nullptr;
    auto& cache = fileSystemCache();
    if (auto found = cache.find(identifier); found != cache.end()) return found->second;
    auto fileSystem = QNFileSystem::create(identifier);
    if (fileSystem) cache.emplace(identifier, fileSystem);
    return fileSystem;
}

void QNAccount::resetFileSystemCacheForTesting() {
    auto cache = std::move(fileSystemCache());
    fileSystemCache().clear();
    for (auto& [identifier, fileSystem] : cache) {
        fileSystem->stopListeningForChanges();
        // Loads may still be under way on the file system's queue, some waiting for the main loop.
        auto done = std::make_shared<std::atomic<bool>>(false);
        fileSystem->fileSystemQueue()->async([done] { *done = true; });
        fnd::RunLoop::main().runUntil([&] { return done->load(); }, 30);
    }
    cache.clear();
    fnd::RunLoop::main().runPending();
}

void QNAccount::makeHistories() {
    if (!historyStreaming_) historyStreaming_ = std::make_shared<QNAccountMediaHistory>();
    if (!historyLocal_) historyLocal_ = std::make_shared<QNAccountMediaHistory>();
    if (!historyCloud_) historyCloud_ = std::make_shared<QNAccountMediaHistory>();
    historyLocal_->setHistoryType(QNAccountMediaHistory::kTypeLocal);
    historyCloud_->setHistoryType(QNAccountMediaHistory::kTypeCloud);
    historyStreaming_->setHistoryType(QNAccountMediaHistory::kTypeStreaming);
}

void QNAccount::setFileSystem(std::shared_ptr<QNFileSystem> fileSystem) {
    fileSystem_ = std::move(fileSystem);
    for (const auto& history : {historyStreaming_, historyLocal_, historyCloud_})
        if (history) history->setFileSystem(fileSystem_);
}

void QNAccount::activate() {
    if (!fileSystem_) setFileSystem(fileSystemForAccountID(identifier_));
    if (!fileSystem_) return;
    if (!active_) {
        fileSystem_->startListeningForChanges();
        fileSystem_->reloadRootFolders();
    }
    active_ = true;
}

void QNAccount::deactivate() {
    if (fileSystem_) fileSystem_->stopListeningForChanges();
    active_ = false;
}

fnd::Dictionary QNAccount::identityDictionary() const {
    fnd::Dictionary identity;
    identity["name"] = name_;
    identity["identifier"] = identifier_;
    if (pin_) identity["pin"] = *pin_;
    if (!securityReference_.empty()) identity["securityReference"] = securityReference_;
    identity["pinObjectData"] = fnd::Coder::archivedData(pinObject_);
    identity["securityTypeNumber"] = securityType_;
    return identity;
}

bool QNAccount::saveToFileStores() {
    if (!fileSystem_ || !fileSystem_->libraryFileStore()) return false;
    const fnd::Dictionary identity = identityDictionary();
    const std::string path = fileSystem_->libraryFileStore()->unsafeFullPathForFile(kIdentityFileName);
    const bool saved = !path.empty() && writeIdentityFile(identity, path);
    auto cloud = fileSystem_->cloudFileStore();
    if (QNSettings::sharedInstance().iCloudEnabled() && cloud && cloud->ubiquityContainerURL()) {
        const std::string cloudPath = cloud->ubiquityContainerURL()->path() + "/" + kIdentityFileName;
        cloud->bulkWriteProtectionForBlock([&] { writeIdentityFile(identity, cloudPath); });
    }
    return saved;
}

gfx::Image::Ptr QNAccount::photoPasswordImage() {
    if (!fileSystem_ || !fileSystem_->libraryFileStore()) return nullptr;
    const auto& library = fileSystem_->libraryFileStore();
    if (auto cloud = fileSystem_->cloudFileStore(); cloud && cloud->hasFile(securityReference_)) {
        if (!cloud->isFileDownloaded(securityReference_)) {
            cloud->queueFileDownload(securityReference_);
            return nullptr;
        }
        auto data = cloud->getFile(securityReference_);
        auto picture = data ? gfx::Image::fromData(*data) : nullptr;
        // The library keeps a copy, so the lock screen has the picture without iCloud.
        if (picture) library->storeFile(securityReference_, gfx::pngRepresentation(*picture));
        return picture;
    }
    auto data = library->getFile(securityReference_);
    return data ? gfx::Image::fromData(*data) : nullptr;
}

bool QNAccount::setPhotoPasswordImage(const gfx::Image& image) {
    if (!fileSystem_ || !fileSystem_->libraryFileStore()) return false;
    const fnd::Data png = gfx::pngRepresentation(image);
    if (png.empty()) return false;
    const std::string name = StringCategories::uuid() + kPhotoPasswordSuffix;
    if (auto cloud = fileSystem_->cloudFileStore()) cloud->storeFile(name, png);
    if (!fileSystem_->libraryFileStore()->storeFile(name, png)) return false;
    if (isGeneratedPictureName(securityReference_) && !replacedSecurityReference_)
        replacedSecurityReference_ = securityReference_;
    securityReference_ = name;
    return true;
}

void QNAccount::removeReplacedPhotoPasswordImage() {
    if (!replacedSecurityReference_) return;
    const std::string old = *replacedSecurityReference_;
    replacedSecurityReference_.reset();
    if (old == securityReference_ || !isGeneratedPictureName(old) || !fileSystem_) return;
    if (auto cloud = fileSystem_->cloudFileStore()) cloud->deleteFile(old);
    if (auto library = fileSystem_->libraryFileStore()) library->deleteFile(old);
}

std::shared_ptr<QNAccountImage> QNAccount::loginImage() {
    if (!loginImage_ && loginImageFile_) loginImage_ = std::make_shared<QNAccountImage>(*loginImageFile_);
    return loginImage_;
}

void QNAccount::setLoginImage(std::shared_ptr<QNAccountImage> image) {
    loginImage_ = std::move(image);
    loginImageFile_ = loginImage_ ? std::optional<std::string>(loginImage_->filename()) : std::nullopt;
}

void QNAccount::setLoginImageFile(std::optional<std::string> file) {
    loginImageFile_ = std::move(file);
    loginImage_.reset();
}

std::optional<std::string> QNAccount::randomLoginImage() {
    const auto images = QNAccountImage::allImages();
    if (images.empty()) return std::nullopt;
    static std::mt19937 random{std::random_device{}()};
    return images[std::uniform_int_distribution<std::size_t>(0, images.size() - 1)(random)]->filename();
}

QNAccount::SecurityCode QNAccount::securityCode() const {
    if (pin_) return *pin_;
    if (pinObject_) return pinObject_;
    return std::monostate{};
}

void QNAccount::setSecurityCode(const SecurityCode& code) {
    if (const auto* text = std::get_if<std::string>(&code)) {
        pin_ = *text;
    } else if (const auto* object = std::get_if<std::shared_ptr<QNAccountPin>>(&code); object && *object) {
        pinObject_ = *object;
    } else {
        pin_.reset();
        pinObject_.reset();
    }
}
