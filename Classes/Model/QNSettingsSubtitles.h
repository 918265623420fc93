#pragma once
// An account's own copy of the streaming client's subtitles settings. It differs from its base only in
// saving: the object is archived inside its account (under "subtitles"), so saving it saves the
// vault's settings root. Archive keys are the base's.

#include "External/Pellomar/PellomarData/SettingsSubtitles.h"

class QNSettingsSubtitles : public SettingsSubtitles {
    FND_OBJECT()
public:
    QNSettingsSubtitles() = default;
    explicit QNSettingsSubtitles(fnd::Coder& coder) : SettingsSubtitles(coder) {}

    void save() override;
};
