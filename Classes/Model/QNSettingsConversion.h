#pragma once
// An account's own copy of the streaming client's conversion settings. It differs from its base only in
// saving: the object is archived inside its account (under "conversion"), so saving it saves the
// vault's settings root. Archive keys are the base's.

#include "External/Pellomar/PellomarData/SettingsConversion.h"

class QNSettingsConversion : public SettingsConversion {
    FND_OBJECT()
public:
    QNSettingsConversion() = default;
    explicit QNSettingsConversion(fnd::Coder& coder) : SettingsConversion(coder) {}

    void save() override;
};
