#pragma once
// The lenient reads every sync reply record makes of a decoded JSON object. The service sends
// numbers as JSON numbers or as numeric text, and may send null or a value of another type for
// any key: null reads like a missing key, and a value of an unexpected type is ignored, so a
// missing or odd key reads as 0, false, empty text, no object or no list.

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tbsync {

inline bool readsAsNumber(const fnd::Value& v) { return v.isNumber() || v.isString(); }

inline std::int64_t integerAt(const fnd::Value& object, std::string_view key) {
    const fnd::Value& v = object[key];
    return readsAsNumber(v) ? v.integerValue() : 0;
}
inline double doubleAt(const fnd::Value& object, std::string_view key) {
    const fnd::Value& v = object[key];
    return readsAsNumber(v) ? v.doubleValue() : 0.0;
}
inline bool boolAt(const fnd::Value& object, std::string_view key) {
    const fnd::Value& v = object[key];
    return readsAsNumber(v) && v.boolValue();
}
// Text only when the value is text: a number where a name is expected is no name.
inline std::optional<std::string> optionalTextAt(const fnd::Value& object, std::string_view key) {
    if (const std::string* s = object[key].string()) return *s;
    return std::nullopt;
}
inline std::string textAt(const fnd::Value& object, std::string_view key) {
    return optionalTextAt(object, key).value_or(std::string());
}
inline const fnd::Value* objectAt(const fnd::Value& object, std::string_view key) {
    const fnd::Value& v = object[key];
    return v.isDictionary() ? &v : nullptr;
}
inline const fnd::Array* arrayAt(const fnd::Value& object, std::string_view key) {
    return object[key].array();
}

// The service's dates: "2013-05-02T10:15:30+10:00" and the like. Every ":" is removed and the
// rest read as "yyyy-MM-dd'T'HHmmssZZZ"; empty or unmatched text gives no date.
std::optional<fnd::Date> dateFromServiceText(std::string_view text);
// The same for the value at `key`, when it is text.
std::optional<fnd::Date> dateAt(const fnd::Value& object, std::string_view key);

} // namespace tbsync
