#pragma once
// Locales by identifier ("en_US", "fr_FR"). The device's current locale is configuration: "en_US"
// unless the device is configured otherwise.

#include <string>

namespace fnd {

class Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    // The device's current locale.
    static Locale current();
    // Sets the device's locale (configuration and tests); formatters made afterwards use it.
    static void setCurrentIdentifier(std::string identifier);

    const std::string& identifier() const { return identifier_; }

private:
    std::string identifier_;
};

} // namespace fnd
