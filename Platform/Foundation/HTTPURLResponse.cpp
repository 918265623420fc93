#include "Platform/Foundation/HTTPURLResponse.h"

#include <algorithm>

namespace fnd {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return out;
}

struct Parameter {
    std::string name; // lower case
    std::string value;
};

// "type; name=value; name=\"quoted \\\"value\\\"\"" → the type and the parameters.
std::pair<std::string, std::vector<Parameter>> splitParameters(std::string_view text) {
    auto semicolon = text.find(';');
    std::string head(trim(text.substr(0, semicolon)));
    std::vector<Parameter> parameters;
    std::size_t i = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ';'))
            ++i;
        std::size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && text[i] != ';')
            ++i;
        Parameter p{lower(trim(text.substr(nameStart, i - nameStart))), {}};
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            if (i < text.size() && text[i] == '"') {
                for (++i; i < text.size() && text[i] != '"'; ++i) {
                    if (text[i] == '\\' && i + 1 < text.size()) ++i;
                    p.value.push_back(text[i]);
                }
                while (i < text.size() && text[i] != ';')
                    ++i;
            } else {
                std::size_t valueStart = i;
                while (i < text.size() && text[i] != ';')
                    ++i;
                p.value = std::string(trim(text.substr(valueStart, i - valueStart)));
            }
        }
        if (!p.name.empty()) parameters.push_back(std::move(p));
    }
    return {head, parameters};
}

int httpurlResponseHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The extended form charset'language'percent-encoded-bytes; UTF-8 and Latin-1 are understood.
std::optional<std::string> decodeExtendedValue(std::string_view value) {
    auto first = value.find('\'');
    auto second = first == std::string_view::npos ? first : value.find('\'', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    std::string charset = lower(value.substr(0, first));
    bool latin1 = charset == "iso-8859-1";
    if (charset != "utf-8" && !latin1) return std::nullopt;
    std::string out;
    for (std::size_t i = second + 1; i < value.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(value[i]);
        if (value[i] == '%' && i + 2 < value.size() && httpurlResponseHexValue(value[i + 1]) >= 0 &&
            httpurlResponseHexValue(value[i + 2]) >= 0) {
            byte = static_cast<unsigned char>(httpurlResponseHexValue(value[i + 1]) * 16 + httpurlResponseHexValue(value[i + 2]));
            i += 2;
        }
        if (latin1 && byte >= 0x80) {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

// Only the last component of a name, without control characters; none when nothing usable is left.
std::optional<std::string> safeFileName(std::string_view name) {
    auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string out;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
    std::string_view trimmed = trim(out);
    if (trimmed.empty() || trimmed == "." || trimmed == "..") return std::nullopt;
    return std::string(trimmed);
}

std::string mimeTypeForExtension(std::string_view extension) {
    static const std::pair<const char*, const char*> table[] = {
        {"html", "text/html"},      {"htm", "text/html"},         {"txt", "text/plain"},
        {"xml", "text/xml"},        {"json", "application/json"}, {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},     {"png", "image/png"},         {"gif", "image/gif"},
        {"mp4", "video/mp4"},       {"m4v", "video/x-m4v"},       {"mov", "video/quicktime"},
        {"pdf", "application/pdf"}, {"zip", "application/zip"},
    };
    std::string ext = lower(extension);
    for (const auto& [e, type] : table)
        if (ext == e) return type;
    return "application/octet-stream";
}

} // namespace

HTTPURLResponse::HTTPURLResponse(URL url, int statusCode, HTTPHeaderFields headerFields,
                                 std::int64_t expectedContentLength)
    : url_(std::move(url)), statusCode_(statusCode), headerFields_(std::move(headerFields)),
      expectedContentLength_(expectedContentLength) {
    if (auto contentType = headerFields_.value("Content-Type")) {
        auto [type, parameters] = splitParameters(*contentType);
        mimeType_ = lower(type);
        for (const auto& p : parameters)
            if (p.name == "charset" && !p.value.empty()) textEncodingName_ = p.value;
    }
    if (mimeType_.empty()) mimeType_ = mimeTypeForExtension(url_.pathExtension());

    std::optional<std::string> name;
    if (auto disposition = headerFields_.value("Content-Disposition")) {
        auto parameters = splitParameters(*disposition).second;
        // The extended form, when understood, wins over the plain one.
        for (const auto& p : parameters)
            if (p.name == "filename*")
                if (auto decoded = decodeExtendedValue(p.value)) name = safeFileName(*decoded);
        if (!name)
            for (const auto& p : parameters)
                if (p.name == "filename") name = safeFileName(p.value);
    }
    if (!name) {
        std::string last = url_.lastPathComponent();
        if (last != "/") name = safeFileName(last);
    }
    suggestedFilename_ = name.value_or("Unknown");
}

} // namespace fnd
