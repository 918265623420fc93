#pragma once
// The messaging client's logs in the support report ("RelaymarkLogs"): each kept category's text.

#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"

class DiagnosticRelaymarkLog : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override;
    std::string key() override { return "RelaymarkLogs"; }
};
