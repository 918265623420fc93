#pragma once
// Assembles the support report: one property list holding a section per diagnostic module, the
// modules named by class name in the order added. Built on the caller's thread; holds no shared
// state.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

#include <optional>
#include <string>
#include <vector>

class Diagnostics : public fnd::Object {
    FND_OBJECT()
public:
    // Starts with the system and application modules, in that order.
    Diagnostics();

    const std::vector<std::string>& modules() const { return modules_; }
    void addModule(std::string className);

    // Section key → section data. Names that name no registered module class are skipped; a
    // later module with the same key replaces an earlier one.
    fnd::Dictionary root() const;
    // The report as an XML property list; none when a section holds what the format cannot carry.
    std::optional<fnd::Data> asPlist() const;
    // A text form was never written: asking for it is a programming error.
    std::optional<std::string> asText() const;

private:
    std::vector<std::string> modules_;
};
