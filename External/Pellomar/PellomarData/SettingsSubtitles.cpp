#include "External/Pellomar/PellomarData/SettingsSubtitles.h"

#include "Platform/Foundation/UserDefaults.h"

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

void SettingsSubtitles::save() {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
    defaults.synchronize();
}
