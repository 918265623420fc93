#pragma once
// The vault's section of the support report ("settings"): whether iCloud is on and, for every
// account in list order, its identifier and options. Names and codes are left out.

#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"

class QNDiagnosticInfo : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override;
    std::string key() override { return "settings"; }
};
