#pragma once
// A streaming account's social-network login and automatic-posting options. Created and archived
// with every account; nothing in the vault reads or sets the fields, they are kept so that an
// account survives a round trip unchanged.
//
// Keyed archive: "accessToken", "uid", "name" (texts), "expirationDate" (date), "autoPost",
// "alertWhenPosting" (booleans), "excludedAutoPostFolders" (list), in that order. It can also stand
// alone under "SettingsFacebook" in the user defaults (saving synchronises them at once).
//
// Not thread-safe: made and archived with its account.

#include "Platform/Foundation/ArchiveValue.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SettingsFacebook : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "SettingsFacebook";

    // Posting on, alert when posting on, no folder excluded.
    SettingsFacebook();
    explicit SettingsFacebook(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    static std::shared_ptr<SettingsFacebook> settingsFromDefaults();
    void save();

    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> value) { accessToken_ = std::move(value); }
    const std::optional<std::string>& uid() const { return uid_; }
    void setUid(std::optional<std::string> value) { uid_ = std::move(value); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> value) { name_ = std::move(value); }
    const std::optional<fnd::Date>& expirationDate() const { return expirationDate_; }
    void setExpirationDate(std::optional<fnd::Date> value) { expirationDate_ = value; }
    bool autoPost() const { return autoPost_; }
    void setAutoPost(bool value) { autoPost_ = value; }
    bool alertWhenPosting() const { return alertWhenPosting_; }
    void setAlertWhenPosting(bool value) { alertWhenPosting_ = value; }
    // None after decoding an archive without the key.
    const std::optional<fnd::ArchiveValue::Array>& excludedAutoPostFolders() const { return excludedAutoPostFolders_; }
    void setExcludedAutoPostFolders(std::optional<fnd::ArchiveValue::Array> folders) { excludedAutoPostFolders_ = std::move(folders); }

private:
    std::optional<std::string> accessToken_;
    std::optional<std::string> uid_;
    std::optional<std::string> name_;
    std::optional<fnd::Date> expirationDate_;
    bool autoPost_ = true;
    bool alertWhenPosting_ = true;
    std::optional<fnd::ArchiveValue::Array> excludedAutoPostFolders_ = fnd::ArchiveValue::Array();
};
