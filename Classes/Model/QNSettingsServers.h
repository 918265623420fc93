#pragma once
// An account's own copy of the streaming client's servers settings. It differs from its base only in
// saving: the object is archived inside its account (under "servers"), so saving it saves the
// vault's settings root. Archive keys are the base's.

#include "External/Pellomar/PellomarData/SettingsServers.h"

class QNSettingsServers : public SettingsServers {
    FND_OBJECT()
public:
    QNSettingsServers() = default;
    explicit QNSettingsServers(fnd::Coder& coder) : SettingsServers(coder) {}

    void save() override;
};
