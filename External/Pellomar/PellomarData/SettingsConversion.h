#pragma once
// The streaming client's conversion options: the quality of server-side conversions and whether a
// converted file is deleted on the server once its download has been imported.
//
// Keyed archive: "autoDelete" (bool), "quality" (integer), in that order. save() stores the
// archive under "settingsConversion" in the user defaults; the vault's per-account kind
// (QNSettingsConversion) saves the vault's settings root instead.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>

class SettingsConversion : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "settingsConversion";

    SettingsConversion() = default;
    explicit SettingsConversion(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The stored object when readable, else the defaults.
    static std::shared_ptr<SettingsConversion> settingsFromDefaults();
    virtual void save();

    std::int32_t quality() const { return quality_; }
    void setQuality(std::int32_t quality) { quality_ = quality; }
    bool autoDelete() const { return autoDelete_; }
    void setAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

private:
    // Set by the settings screens on the main thread, read by requests on the callers' threads.
    std::atomic<std::int32_t> quality_{0};
    std::atomic<bool> autoDelete_{true};
};
