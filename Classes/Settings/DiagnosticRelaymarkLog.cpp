#include "Classes/Settings/DiagnosticRelaymarkLog.h"

#include "External/libraries/Relaymark/Relaymark.h"

FND_DEFINE_CLASS(DiagnosticRelaymarkLog, "DiagnosticRelaymarkLog", fnd::Object, c) {
    c.factory();
}

fnd::Value DiagnosticRelaymarkLog::data() {
    auto& client = Relaymark::sharedInstance();
    fnd::Dictionary logs;
    for (const auto& category : client.logCategories())
        if (auto text = client.logForCategory(category)) logs[category] = fnd::Value(*text);
    return logs;
}
