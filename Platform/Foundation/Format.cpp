#include "Platform/Foundation/Format.h"

#include "Platform/Foundation/Text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace fnd {

namespace {

using format_detail::Arg;

// One parsed conversion: "%[n$][flags][width][.precision][length]conversion".
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char conversion = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The conversion handed to snprintf, with our own length modifier.
std::string printfSpec(const Spec& spec, const char* length, char conversion) {
    std::string out = "%" + spec.flags;
    if (spec.width >= 0) out += std::to_string(spec.width);
    if (spec.precision >= 0) out += "." + std::to_string(spec.precision);
    out += length;
    out += conversion;
    return out;
}

template <typename... Values> std::string cFormat(const std::string& spec, Values... values) {
    // Numbers print with "." whatever locale the process runs in.
    locale_t previous = uselocale(cLocale());
    int size = std::snprintf(nullptr, 0, spec.c_str(), values...);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::snprintf(out.data(), out.size() + 1, spec.c_str(), values...);
    uselocale(previous);
    return out;
}

// Pads `text` to the conversion's width (in characters), on the left unless "-" is given.
std::string padded(std::string text, const Spec& spec) {
    if (spec.width < 0) return text;
    std::size_t count = text::characterCount(text);
    if (count >= static_cast<std::size_t>(spec.width)) return text;
    std::string padding(static_cast<std::size_t>(spec.width) - count, ' ');
    return spec.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

std::string textConversion(std::string text, const Spec& spec) {
    if (spec.precision >= 0)
        text = text::substringWithCharacters(text, 0, static_cast<std::size_t>(spec.precision));
    return padded(std::move(text), spec);
}

// What an argument prints as under %@: text as it is, numbers as their value.
std::string description(const Arg& arg) {
    switch (arg.kind) {
    case Arg::Kind::Signed:
        return std::to_string(arg.integer);
    case Arg::Kind::Unsigned:
        return std::to_string(arg.unsignedInteger);
    case Arg::Kind::Real:
        return arg.singlePrecision ? shortestNumberText(static_cast<float>(arg.real))
                                   : shortestNumberText(arg.real);
    case Arg::Kind::Text:
        return arg.text;
    case Arg::Kind::Character: {
        std::string out;
        text::appendUTF8(out, static_cast<char32_t>(arg.unsignedInteger));
        return out;
    }
    case Arg::Kind::Pointer:
        return cFormat("%p", arg.pointer);
    }
    return {};
}

// A negative value under an unsigned conversion shows its two's complement in the width the
// length modifier names (32 bits without one), as C does.
std::uint64_t asUnsigned(std::int64_t value, const std::string& length) {
    if (value >= 0) return static_cast<std::uint64_t>(value);
    if (length == "hh") return static_cast<std::uint8_t>(value);
    if (length == "h") return static_cast<std::uint16_t>(value);
    if (length.empty()) return static_cast<std::uint32_t>(value);
    return static_cast<std::uint64_t>(value);
}

std::string convert(const Spec& spec, const Arg& arg) {
    switch (spec.conversion) {
    case '@':
    case 's':
        return textConversion(description(arg), spec);
    case 'c':
    case 'C':
        if (arg.kind == Arg::Kind::Text) return textConversion(arg.text, spec);
        {
            std::uint64_t code =
                arg.kind == Arg::Kind::Signed ? static_cast<std::uint64_t>(arg.integer) : arg.unsignedInteger;
            std::string out;
            text::appendUTF8(out, static_cast<char32_t>(code));
            Spec plain = spec;
            plain.precision = -1;
            return padded(out, plain);
        }
    case 'p':
        if (arg.kind != Arg::Kind::Pointer) return textConversion(description(arg), spec);
        return cFormat(printfSpec(spec, "", 'p'), arg.pointer);
    case 'd':
    case 'i':
        switch (arg.kind) {
        case Arg::Kind::Signed:
            return cFormat(printfSpec(spec, "ll", 'd'), static_cast<long long>(arg.integer));
        case Arg::Kind::Unsigned:
        case Arg::Kind::Character:
            return cFormat(printfSpec(spec, "ll", 'u'), static_cast<unsigned long long>(arg.unsignedInteger));
        case Arg::Kind::Real:
            return cFormat(printfSpec(spec, "ll", 'd'), static_cast<long long>(arg.real));
        default:
            return textConversion(description(arg), spec);
        }
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        switch (arg.kind) {
        case Arg::Kind::Signed:
            return cFormat(printfSpec(spec, "ll", spec.conversion),
                           static_cast<unsigned long long>(asUnsigned(arg.integer, spec.length)));
        case Arg::Kind::Unsigned:
        case Arg::Kind::Character:
            return cFormat(printfSpec(spec, "ll", spec.conversion),
                           static_cast<unsigned long long>(arg.unsignedInteger));
        case Arg::Kind::Real:
            return cFormat(printfSpec(spec, "ll", spec.conversion),
                           static_cast<unsigned long long>(static_cast<long long>(arg.real)));
        default:
            return textConversion(description(arg), spec);
        }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
        double value = 0;
        switch (arg.kind) {
        case Arg::Kind::Real:
            value = arg.real;
            break;
        case Arg::Kind::Signed:
            value = static_cast<double>(arg.integer);
            break;
        case Arg::Kind::Unsigned:
        case Arg::Kind::Character:
            value = static_cast<double>(arg.unsignedInteger);
            break;
        default:
            return textConversion(description(arg), spec);
        }
        return cFormat(printfSpec(spec, "", spec.conversion), value);
    }
    }
    return {};
}

// An int argument for "*": its value, or 0 when it is missing or not a number.
int starValue(std::span<const Arg> args, std::size_t index) {
    if (index >= args.size()) return 0;
    const Arg& arg = args[index];
    if (arg.kind == Arg::Kind::Signed) return static_cast<int>(arg.integer);
    if (arg.kind == Arg::Kind::Unsigned) return static_cast<int>(arg.unsignedInteger);
    return 0;
}

} // namespace

namespace format_detail {

std::string formatArgs(std::string_view format, std::span<const Arg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t nextArg = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        std::size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        std::size_t p = percent + 1;
        if (p < format.size() && format[p] == '%') {
            out += '%';
            pos = p + 1;
            continue;
        }

        Spec spec;
        // A positional argument: digits followed by "$".
        std::optional<std::size_t> position;
        {
            std::size_t q = p;
            std::size_t n = 0;
            while (q < format.size() && isDigit(format[q]))
                n = n * 10 + static_cast<std::size_t>(format[q++] - '0');
            if (q > p && q < format.size() && format[q] == '$' && n > 0) {
                position = n - 1;
                p = q + 1;
            }
        }
        while (p < format.size() && std::string_view("-+ #0'").find(format[p]) != std::string_view::npos) {
            if (format[p] != '\'' && spec.flags.find(format[p]) == std::string::npos) spec.flags += format[p];
            ++p;
        }
        if (p < format.size() && format[p] == '*') {
            int width = starValue(args, nextArg++);
            if (width < 0) {
                spec.flags += '-';
                width = -width;
            }
            spec.width = width;
            ++p;
        } else if (p < format.size() && isDigit(format[p])) {
            spec.width = 0;
            while (p < format.size() && isDigit(format[p]))
                spec.width = spec.width * 10 + (format[p++] - '0');
        }
        if (p < format.size() && format[p] == '.') {
            ++p;
            spec.precision = 0;
            if (p < format.size() && format[p] == '*') {
                spec.precision = starValue(args, nextArg++);
                ++p;
            } else {
                while (p < format.size() && isDigit(format[p]))
                    spec.precision = spec.precision * 10 + (format[p++] - '0');
            }
        }
        while (p < format.size() && std::string_view("hlqLzjt").find(format[p]) != std::string_view::npos)
            spec.length += format[p++];
        if (p >= format.size()) {
            // A lone "%" at the end stays as written.
            out.append(format.substr(percent));
            break;
        }
        spec.conversion = format[p];
        pos = p + 1;
        if (std::string_view("@sdiuxXocCpfFeEgGaA").find(spec.conversion) == std::string_view::npos) {
            // Not a conversion we know (and never %n): keep the text as written.
            out.append(format.substr(percent, pos - percent));
            continue;
        }
        std::size_t index = position ? *position : nextArg++;
        if (index < args.size()) out += convert(spec, args[index]);
    }
    return out;
}

} // namespace format_detail

namespace {

template <typename Real> std::string shortestText(Real value) {
    char buffer[64];
    auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, scientific.ptr);
    std::size_t e = text.find('e');
    if (e == std::string::npos) return text; // inf or nan
    int exponent = std::atoi(text.c_str() + e + 1);
    // The range in which %g writes plain digits at full double precision.
    if (exponent >= -5 && exponent < 17) {
        auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::string(buffer, fixed.ptr);
    }
    return text;
}

} // namespace

std::string shortestNumberText(double value) {
    return shortestText(value);
}
std::string shortestNumberText(float value) {
    return shortestText(value);
}

} // namespace fnd
