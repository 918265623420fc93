#pragma once
// The accounts' files in a support report ("fileSystems"): every path below each account's
// library folder ("localFS") and iCloud folder ("cloudFS"); accounts with nothing listed are left
// out.

#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"

class QNDiagnosticFileSystem : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override;
    std::string key() override { return "fileSystems"; }
};
