#pragma once
// An account's own copy of the streaming client's streaming settings. It differs from its base only in
// saving: the object is archived inside its account (under "streaming"), so saving it saves the
// vault's settings root. Archive keys are the base's.

#include "External/Pellomar/PellomarData/SettingsStreaming.h"

class QNSettingsStreaming : public SettingsStreaming {
    FND_OBJECT()
public:
    QNSettingsStreaming() = default;
    explicit QNSettingsStreaming(fnd::Coder& coder) : SettingsStreaming(coder) {}

    void save() override;
};
