#pragma once
// The remote lock service's settings: the owner's registered address, what a failed-login report
// carries (bit 0 a picture of the intruder, bit 1 the location) and whether the service is on.
//
// Keyed archive: "email" (text), "dataTypes" (integer), "enabled" (bool).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class QNSettingsRemoteReset : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    enum DataType : std::int32_t {
        DataTypePicture = 1,
        DataTypeLocation = 2,
    };

    QNSettingsRemoteReset() = default;
    explicit QNSettingsRemoteReset(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::optional<std::string>& email() const { return email_; }
    void setEmail(std::optional<std::string> email) { email_ = std::move(email); }
    std::int32_t dataTypes() const { return dataTypes_; }
    void setDataTypes(std::int32_t dataTypes) { dataTypes_ = dataTypes; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    std::optional<std::string> email_;
    std::int32_t dataTypes_ = 0;
    bool enabled_ = false;
};
