#pragma once
// The streaming client's subtitle look: colour (six hexadecimal digits, red, green, blue), size and
// font number. A plain object sets none of them (no colour, size 0, font 0); whoever makes one for
// a user sets the defaults "fde465", font 8, size 0.
//
// Keyed archive: "colour" (text), "size", "font" (integers), in that order. save() stores the
// archive under "settingsSubtitles" in the user defaults and synchronises them at once; the vault's
// per-account kind (QNSettingsSubtitles) saves the vault's settings root instead.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SettingsSubtitles : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "settingsSubtitles";
    static constexpr const char* kDefaultColour = "fde465";
    static constexpr std::int32_t kDefaultFont = 8;
    static constexpr std::int32_t kDefaultSize = 0;

    SettingsSubtitles() = default;
    explicit SettingsSubtitles(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The stored object when readable, else colour "fde465", font 8, size 0.
    static std::shared_ptr<SettingsSubtitles> settingsFromDefaults();
    virtual void save();
    // The family of a font number; 0 and unknown numbers give "Helvetica".
    static std::string subtitleFontFamilyForFont(std::int32_t font);

    const std::optional<std::string>& colour() const { return colour_; }
    void setColour(std::optional<std::string> colour) { colour_ = std::move(colour); }
    std::int32_t size() const { return size_; }
    void setSize(std::int32_t size) { size_ = size; }
    std::int32_t font() const { return font_; }
    void setFont(std::int32_t font) { font_ = font; }

private:
    std::optional<std::string> colour_;
    std::int32_t size_ = 0;
    std::int32_t font_ = 0;
};
