#include "Classes/Settings/QNDiagnosticInfo.h"

#include "Classes/Model/QNSettings.h"
#include "Platform/Foundation/Format.h"

FND_DEFINE_CLASS(QNDiagnosticInfo, "QNDiagnosticInfo", fnd::Object, c) {
    c.factory();
}

fnd::Value QNDiagnosticInfo::data() {
    auto& settings = QNSettings::sharedInstance();
    auto number = [](long long value) { return fnd::Value(fnd::format("%i", value)); };
    fnd::Array accounts;
    for (const auto& account : settings.security()->accounts()) {
        fnd::Dictionary entry;
        entry["id"] = fnd::Value(account->identifier());
        entry["playSingleVideo"] = number(account->playSingleVideo());
        entry["resume"] = number(account->resume());
        entry["videoShuffle"] = number(account->videoShuffle());
        entry["videoRepeatMode"] = number(account->videoRepeatMode());
        entry["streamingEnabled"] = number(account->streamingEnabled());
        entry["historyDisabled"] = number(account->historyDisabled());
        entry["accountType"] = number(account->accountType());
        entry["showOnAccountSelection"] = number(account->showOnAccountSelection());
        entry["pinEnabled"] = number(account->pinEnabled());
        if (account->loginImageFile()) entry["loginImageFile"] = fnd::Value(*account->loginImageFile());
        accounts.push_back(fnd::Value(std::move(entry)));
    }
    fnd::Dictionary root;
    root["iCloudEnabled"] = number(settings.iCloudEnabled());
    root["accounts"] = fnd::Value(std::move(accounts));
    return root;
}
