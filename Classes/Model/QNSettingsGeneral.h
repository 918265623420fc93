#pragma once
// Switches of the whole application: the FTP server, direct links when sharing, and automatic
// download of cloud media (on: every cloud item is fetched as soon as it appears; off: one at a time
// when viewed).
//
// Keyed archive: "ftpServerEnabled", "preferDirectLinksWhenSharing", "autoCloudDownload" (bools).
// Reading always turns automatic cloud download on: the stored value is written but not read back.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <optional>
#include <string>

class QNSettingsGeneral : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    QNSettingsGeneral() = default;
    explicit QNSettingsGeneral(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The settings root saves this section; nothing to do here.
    void save() {}

    // The streaming client's connection memory is not kept by the vault: these store nothing.
    std::optional<std::string> lastKnownHost() const { return std::nullopt; }
    void setLastKnownHost(const std::optional<std::string>&) {}
    std::optional<std::string> lookupName() const { return std::nullopt; }
    void setLookupName(const std::optional<std::string>&) {}

    bool ftpServerEnabled() const { return ftpServerEnabled_; }
    void setFtpServerEnabled(bool enabled) { ftpServerEnabled_ = enabled; }
    bool preferDirectLinksWhenSharing() const { return preferDirectLinksWhenSharing_; }
    void setPreferDirectLinksWhenSharing(bool prefer) { preferDirectLinksWhenSharing_ = prefer; }
    bool autoCloudDownload() const { return autoCloudDownload_; }
    void setAutoCloudDownload(bool autoDownload) { autoCloudDownload_ = autoDownload; }

private:
    bool ftpServerEnabled_ = false;
    bool preferDirectLinksWhenSharing_ = true;
    bool autoCloudDownload_ = true;
};
