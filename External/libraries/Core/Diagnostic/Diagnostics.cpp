#include "External/libraries/Core/Diagnostic/Diagnostics.h"

#include "External/libraries/Core/Diagnostic/DiagnosticApp.h"
#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"
#include "External/libraries/Core/Diagnostic/DiagnosticSystem.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(Diagnostics, "Diagnostics", fnd::Object, c) {
    c.factory();
}

Diagnostics::Diagnostics() : modules_{"DiagnosticSystem", "DiagnosticApp"} {
    // Modules are found by name only; touching the library's own two here keeps their
    // registration linked into every program that builds a report.
    DiagnosticSystem::staticClassInfo();
    DiagnosticApp::staticClassInfo();
}

void Diagnostics::addModule(std::string className) {
    modules_.push_back(std::move(className));
}

fnd::Dictionary Diagnostics::root() const {
    fnd::Dictionary report;
    for (const std::string& name : modules_) {
        const fnd::ClassInfo* info = fnd::ClassRegistry::shared().classNamed(name);
        if (!info) continue;
        std::shared_ptr<fnd::Object> instance = info->create();
        auto* module = dynamic_cast<DiagnosticModule*>(instance.get());
        if (!module) continue;
        report.insert_or_assign(module->key(), module->data());
    }
    return report;
}

std::optional<fnd::Data> Diagnostics::asPlist() const {
    fnd::Data data = fnd::Value(root()).toPlistData(fnd::Value::Format::XML);
    if (data.empty()) return std::nullopt;
    return data;
}

std::optional<std::string> Diagnostics::asText() const {
    FND_ASSERT(false, "To be implemented");
    return std::nullopt;
}
