#pragma once
// JSON text to and from property-list values, as the platform's JSON reader and writer do it.
//
// Reading: objects become dictionaries, arrays arrays, strings text, true and false bools, null
// the null value; whole numbers stay 64-bit integers (a whole number beyond them reads as a
// real), others are reals. Only UTF-8 text is accepted, the whole input must be one value, and
// nesting deeper than kMaxJSONDepth is refused, so hostile input cannot exhaust the stack.
//
// Writing: the same mapping back; dictionary keys come out in their sorted order. Data and
// dates have no JSON form, so a value holding one cannot be written; nor can a real that is not
// finite. Text that is not UTF-8 is written with its bad bytes replaced.
//
// Neither direction throws. Thread-safe: no shared state.

#include "Platform/Foundation/Value.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fnd {

inline constexpr std::size_t kMaxJSONDepth = 512;

class JSONSerialization {
public:
    // The value of the text, or none when it is not valid JSON (or nested too deep).
    static std::optional<Value> JSONObjectWithData(std::span<const std::uint8_t> bytes);
    static std::optional<Value> JSONObjectWithData(std::string_view text);
    // Compact JSON text (no spaces, no line breaks), or none when the value cannot be written.
    static std::optional<std::string> stringWithJSONObject(const Value& value);
    static std::optional<Data> dataWithJSONObject(const Value& value);
};

} // namespace fnd
