#pragma once
// The streaming client's playback options: the stream quality (0 chooses by network) and whether
// MP4, M4V and MOV files play directly, without conversion, on Wi-Fi.
//
// Keyed archive: "quality" (integer), "mp4Direct" (bool), in that order. save() stores the archive
// under "settingsStreaming" in the user defaults; the vault's per-account kind
// (QNSettingsStreaming) saves the vault's settings root instead.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>

class SettingsStreaming : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "settingsStreaming";

    SettingsStreaming() = default;
    explicit SettingsStreaming(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The stored object when readable, else the defaults.
    static std::shared_ptr<SettingsStreaming> settingsFromDefaults();
    virtual void save();

    std::int32_t quality() const { return quality_; }
    void setQuality(std::int32_t quality) { quality_ = quality; }
    bool mp4Direct() const { return mp4Direct_; }
    void setMp4Direct(bool mp4Direct) { mp4Direct_ = mp4Direct; }

private:
    // Set by the settings screens on the main thread, read by requests on the callers' threads.
    std::atomic<std::int32_t> quality_{0};
    std::atomic<bool> mp4Direct_{true};
};
