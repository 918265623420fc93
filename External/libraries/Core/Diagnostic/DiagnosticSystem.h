#pragma once
// The system section of the support report ("system"): device model, hardware model string,
// system version, locale, attached screens and the figures of the volume holding the data root.

#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"

#include <functional>
#include <optional>

class DiagnosticSystem : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override;
    std::string key() override { return "system"; }

    // Bytes of the volume holding the data root; none when it cannot be examined.
    std::optional<std::int64_t> totalDiskSpace() const;
    std::optional<std::int64_t> freeDiskSpace() const;

    // The screen list belongs to the interface layer, which sits above this library: it installs
    // how many screens are attached (none installed: the device's own screen only).
    static void setScreenCountSource(std::function<int()> source);
};
