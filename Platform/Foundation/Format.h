#pragma once
// printf-style formatting with the platform's "%@", type-checked at compile time instead of
// trusted: fnd::format("%@ has %d items", name, count).
//
// Conversions: %@ %s (text, or the description of any value), %d %i %u %x %X %o (integers, with
// the length modifiers h hh l ll q z j t accepted), %f %F %e %E %g %G %a %A (floating point),
// %c, %p and %%; flags "-+ #0", widths and precisions (also as "*"), and positional arguments
// ("%2$@"). An argument of another kind than its conversion asks for is converted rather than
// misread: a number under %@ prints its value, text under %d prints as text, an integer under %f
// prints as a floating-point number. A conversion without an argument prints nothing; extra
// arguments are ignored. Numbers always use "." whatever the process locale.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace fnd {

namespace format_detail {

struct Arg {
    enum class Kind { Signed, Unsigned, Real, Text, Character, Pointer };
    Kind kind = Kind::Text;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    bool singlePrecision = false; // a float: its description shows float digits ("0.1")
    std::string text;
    const void* pointer = nullptr;
};

template <typename T>
concept Described = requires(const T& v) {
    { v.description() } -> std::convertible_to<std::string>;
};

inline Arg textArg(std::string text) {
    Arg a;
    a.kind = Arg::Kind::Text;
    a.text = std::move(text);
    return a;
}

template <typename T> Arg makeArg(const T& value) {
    Arg a;
    if constexpr (std::is_same_v<T, bool>) {
        a.kind = Arg::Kind::Signed;
        a.integer = value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char32_t> ||
                         std::is_same_v<T, char16_t>) {
        a.kind = Arg::Kind::Character;
        a.unsignedInteger = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(value));
    } else if constexpr (std::is_enum_v<T>) {
        a.kind = Arg::Kind::Signed;
        a.integer = static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        a.kind = Arg::Kind::Signed;
        a.integer = value;
    } else if constexpr (std::is_integral_v<T>) {
        a.kind = Arg::Kind::Unsigned;
        a.unsignedInteger = value;
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = Arg::Kind::Real;
        a.real = static_cast<double>(value);
        a.singlePrecision = std::is_same_v<T, float>;
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        const char* text = value;
        return textArg(text ? std::string(text) : std::string("(null)"));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return textArg(std::string(std::string_view(value)));
    } else if constexpr (Described<T>) {
        return textArg(value.description());
    } else if constexpr (std::is_pointer_v<T>) {
        a.kind = Arg::Kind::Pointer;
        a.pointer = static_cast<const void*>(value);
    } else {
        static_assert(sizeof(T) == 0, "fnd::format: no conversion for this argument type");
    }
    return a;
}

// Objects print their description, or "(null)" as the platform prints an absent object.
template <typename T> Arg makeArg(const std::shared_ptr<T>& object) {
    if (!object) return textArg("(null)");
    return makeArg(*object);
}
template <typename T> Arg makeArg(const std::optional<T>& value) {
    if (!value) return textArg("(null)");
    return makeArg(*value);
}
inline Arg makeArg(std::nullptr_t) {
    return textArg("(null)");
}

std::string formatArgs(std::string_view format, std::span<const Arg> args);

} // namespace format_detail

template <typename... Args> std::string format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return format_detail::formatArgs(format, {});
    } else {
        const format_detail::Arg list[] = {format_detail::makeArg(args)...};
        return format_detail::formatArgs(format, list);
    }
}

// The shortest text that reads back as the same double, in "%g" style without a trailing ".0":
// 10 → "10", 0.5 → "0.5", 1e+20 → "1e+20". The platform's description of a number.
std::string shortestNumberText(double value);
std::string shortestNumberText(float value);

} // namespace fnd
