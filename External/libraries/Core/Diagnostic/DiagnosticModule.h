#pragma once
// One section of the support report. A module is a registered class (fnd::ClassRegistry) with a
// plain factory, so the report can be assembled from class names; each is made afresh for every
// report and asked for its figures then.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

#include <string>

class DiagnosticModule {
public:
    virtual ~DiagnosticModule() = default;

    // The section's content (a dictionary in every module of the system).
    virtual fnd::Value data() = 0;
    // The section's name in the report.
    virtual std::string key() = 0;
};
