#include "External/libraries/Core/Diagnostic/DiagnosticApp.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(DiagnosticApp, "DiagnosticApp", fnd::Object, c) {
    c.factory();
}

fnd::Value DiagnosticApp::data() {
    auto bundle = fnd::Bundle::mainBundle();
    fnd::Dictionary entries;
    if (fnd::Value version = bundle->objectForInfoDictionaryKey("CFBundleVersion"); !version.isNull())
        entries["version"] = version;
    if (fnd::Value identifier = bundle->objectForInfoDictionaryKey("CFBundleIdentifier");
        !identifier.isNull())
        entries["identifier"] = identifier;
    return entries;
}
