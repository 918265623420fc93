#include "Classes/TBSync/TBSyncReading.h"

#include "External/libraries/Core/DateFormatter.h"

namespace tbsync {

std::optional<fnd::Date> dateFromServiceText(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ':') compact += c;
    if (compact.empty()) return std::nullopt;
    return DateFormatter::sharedInstance().dateFromString(compact, "yyyy-MM-dd'T'HHmmssZZZ");
}

std::optional<fnd::Date> dateAt(const fnd::Value& object, std::string_view key) {
    const std::string* text = object[key].string();
    return text ? dateFromServiceText(*text) : std::nullopt;
}

} // namespace tbsync
