#pragma once
// The application section of the support report ("app"): the version and identifier from the
// main bundle's Info.plist.

#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"

class DiagnosticApp : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override;
    std::string key() override { return "app"; }
};
