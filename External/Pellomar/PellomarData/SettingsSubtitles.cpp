#include "External/Pellomar/PellomarData/SettingsSubtitles.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"

#include <array>

FND_DEFINE_CLASS(SettingsSubtitles, "SettingsSubtitles", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SettingsSubtitles::SettingsSubtitles(fnd::Coder& coder)
    : size_(coder.decodeInt("size")), font_(coder.decodeInt("font")) {
    if (coder.containsValueForKey("colour")) colour_ = coder.decodeText("colour");
}

void SettingsSubtitles::encodeWithCoder(fnd::Coder& coder) const {
    if (colour_) coder.encodeText(*colour_, "colour");
    coder.encodeInt(size_, "size");
    coder.encodeInt(font_, "font");
}

std::shared_ptr<SettingsSubtitles> SettingsSubtitles::settingsFromDefaults() {
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsSubtitles>(kDefaultsKey, {"SettingsSubtitles"}))
        return stored;
    auto subtitles = std::make_shared<SettingsSubtitles>();
    subtitles->setColour(std::string(kDefaultColour));
    subtitles->setFont(kDefaultFont);
    subtitles->setSize(kDefaultSize);
    return subtitles;
}

std::string SettingsSubtitles::subtitleFontFamilyForFont(std::int32_t font) {
    static const std::array<const char*, 13> families = {
        "Times New Roman", "Palatino", "American Typewriter", "Marker Felt", "Trebuchet MS", "Zapfino", "Georgia",
        "Verdana",         "Papyrus",  "Thonburi",            "Optima",      "Geeza Pro",    "Copperplate"};
    if (font < 1 || font > std::int32_t(families.size())) return "Helvetica";
    return families[std::size_t(font - 1)];
}

void SettingsSubtitles::save() {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
    defaults.synchronize();
}
