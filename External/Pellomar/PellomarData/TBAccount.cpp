#include "External/Pellomar/PellomarData/TBAccount.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/Sandbox.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

FND_DEFINE_CLASS(TBAccount, "TBAccount", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

// The platform's description of a date: "2026-12-12 11:52:46 +0000".
std::string dateDescription(fnd::Date date) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

std::optional<std::string> accountOptionalText(fnd::Coder& coder, std::string_view key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeText(key);
}

// The scroll offset is archived as a whole number; a NaN or an offset beyond 32 bits saturates
// rather than being undefined.
std::int32_t wholePosition(float position) {
    if (std::isnan(position)) return 0;
    if (position >= float(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (position <= float(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(position);
}

} // namespace

const fnd::Coder::ClassList& TBAccount::archiveClasses() {
    static const fnd::Coder::ClassList classes = {"TBAccount", "File", "SettingsFacebook"};
    return classes;
}

TBAccount::TBAccount()
    : viewStyle_(DeviceType::isiPadUI() ? 0 : 1), facebook_(std::make_shared<SettingsFacebook>()) {}

TBAccount::TBAccount(fnd::Coder& coder) : TBAccount() {
    name_ = accountOptionalText(coder, "name");
    databaseFile_ = accountOptionalText(coder, "databaseFile");
    pin_ = accountOptionalText(coder, "pin");
    isPinEnabled_ = coder.decodeBool("isPinEnabled");
    isMaster_ = coder.decodeBool("isMaster");
    if (coder.containsValueForKey("hiddenFolders"))
        hiddenFolders_ = std::make_shared<File::FileList>(coder.decodeObjects<File>("hiddenFolders"));
    sortMode_ = coder.decodeInt("sortMode");
    sortOrder_ = coder.decodeInt("sortOrder");
    // An absent key reads 0, not the idiom's default.
    viewStyle_ = coder.decodeInt("viewStyle");
    lastScrollPosition_ = float(coder.decodeInt("lastScrollPosition"));
    if (coder.containsValueForKey("iPadPellomarViewType")) iPadPellomarViewType_ = coder.decodeInt("iPadPellomarViewType");
    if (coder.containsValueForKey("iPhonePellomarViewType"))
        iPhonePellomarViewType_ = coder.decodeInt("iPhonePellomarViewType");
    if (coder.containsValueForKey("lastFolder")) lastFolder_ = coder.decodeObject<File>("lastFolder");
    if (coder.containsValueForKey("facebook"))
        if (auto facebook = coder.decodeObject<SettingsFacebook>("facebook")) facebook_ = std::move(facebook);
}

void TBAccount::encodeWithCoder(fnd::Coder& coder) const {
    if (name_) coder.encodeText(*name_, "name");
    if (databaseFile_) coder.encodeText(*databaseFile_, "databaseFile");
    if (pin_) coder.encodeText(*pin_, "pin");
    coder.encodeBool(isPinEnabled_, "isPinEnabled");
    if (hiddenFolders_) coder.encodeObject(*hiddenFolders_, "hiddenFolders");
    coder.encodeInt(sortMode_, "sortMode");
    coder.encodeInt(sortOrder_, "sortOrder");
    coder.encodeInt(viewStyle_, "viewStyle");
    coder.encodeInt(iPadPellomarViewType_, "iPadPellomarViewType");
    coder.encodeInt(iPhonePellomarViewType_, "iPhonePellomarViewType");
    coder.encodeBool(isMaster_, "isMaster");
    coder.encodeObject(lastFolder_, "lastFolder");
    coder.encodeInt(wholePosition(lastScrollPosition_), "lastScrollPosition");
    coder.encodeObject(facebook_, "facebook");
}

std::string TBAccount::fullDatabasePath() const {
    return fnd::format("%@/%@.db", fnd::Sandbox::applicationLibraryDirectory(), databaseFile_.value_or(""));
}

void TBAccount::createDatabase() {
    databaseFile_ = fnd::md5Hex(dateDescription(fnd::Date::now()));
    const std::string path = fullDatabasePath();
    // A file already there (two accounts made within one second) is used as it is, never replaced.
    if (fnd::FileManager::fileExists(path)) return;
    if (auto resource = fnd::Bundle::mainBundle()->pathForResource("tb", "db"))
        fnd::FileManager::copyItemForOwner(*resource, path);
}

void TBAccount::remove() {
    if (!databaseFile_) return;
    fnd::FileManager::removeItem(fullDatabasePath());
}

bool TBAccount::isHidingFolder(const File& folder) const {
    if (!hiddenFolders_) return false;
    return std::any_of(hiddenFolders_->begin(), hiddenFolders_->end(), [&](const std::shared_ptr<File>& entry) {
        return entry && entry->filename() == folder.filename();
    });
}

void TBAccount::hideFolder(const std::shared_ptr<File>& folder) {
    if (!hiddenFolders_) {
        hiddenFolders_ = std::make_shared<File::FileList>(File::FileList{folder});
        return;
    }
    auto list = std::make_shared<File::FileList>(*hiddenFolders_);
    list->push_back(folder);
    hiddenFolders_ = std::move(list);
}

void TBAccount::unhideFolder(const File& folder) {
    auto list = std::make_shared<File::FileList>();
    if (hiddenFolders_)
        for (const auto& entry : *hiddenFolders_)
            if (!entry || entry->filename() != folder.filename()) list->push_back(entry);
    hiddenFolders_ = std::move(list);
}
