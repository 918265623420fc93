#include "External/Pellomar/PellomarData/SettingsFacebook.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"

FND_DEFINE_CLASS(SettingsFacebook, "SettingsFacebook", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

std::optional<std::string> settingsFacebookOptionalText(fnd::Coder& coder, std::string_view key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeText(key);
}

} // namespace

SettingsFacebook::SettingsFacebook() = default;

SettingsFacebook::SettingsFacebook(fnd::Coder& coder) : SettingsFacebook() {
    accessToken_ = settingsFacebookOptionalText(coder, "accessToken");
    uid_ = settingsFacebookOptionalText(coder, "uid");
    name_ = settingsFacebookOptionalText(coder, "name");
    expirationDate_ = coder.decodeDate("expirationDate");
    autoPost_ = coder.decodeBool("autoPost");
    alertWhenPosting_ = coder.decodeBool("alertWhenPosting");
    const fnd::ArchiveValue folders = coder.decodeArchiveValue("excludedAutoPostFolders");
    if (const auto* list = folders.array())
        excludedAutoPostFolders_ = *list;
    else
        excludedAutoPostFolders_.reset();
}

void SettingsFacebook::encodeWithCoder(fnd::Coder& coder) const {
    if (accessToken_) coder.encodeText(*accessToken_, "accessToken");
    if (uid_) coder.encodeText(*uid_, "uid");
    if (name_) coder.encodeText(*name_, "name");
    if (expirationDate_) coder.encodeDate(*expirationDate_, "expirationDate");
    coder.encodeBool(autoPost_, "autoPost");
    coder.encodeBool(alertWhenPosting_, "alertWhenPosting");
    if (excludedAutoPostFolders_) coder.encodeObject(*excludedAutoPostFolders_, "excludedAutoPostFolders");
}

std::shared_ptr<SettingsFacebook> SettingsFacebook::settingsFromDefaults() {
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsFacebook>(kDefaultsKey, {"SettingsFacebook"}))
        return stored;
    return std::make_shared<SettingsFacebook>();
}

void SettingsFacebook::save() {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
    defaults.synchronize();
}
