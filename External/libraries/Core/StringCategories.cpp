#include "External/libraries/Core/StringCategories.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UUID.h"

namespace text = fnd::text;

namespace {

// Byte offset of the character after the first one (0 for the empty text).
std::size_t afterFirstCharacter(std::string_view s) {
    std::size_t pos = 0;
    if (!s.empty()) text::decodeUTF8(s, pos);
    return pos;
}

std::string withFirstCharacterMapped(std::string_view s, std::string (*map)(std::string_view)) {
    std::size_t split = afterFirstCharacter(s);
    return map(s.substr(0, split)) + std::string(s.substr(split));
}

} // namespace

std::string StringCategories::stringAsMD5HexHash(std::string_view s) {
    return fnd::md5Hex(s);
}

std::string StringCategories::uuid() {
    return fnd::makeUUIDString();
}

std::string StringCategories::stringFromOSStatus(std::int32_t status) {
    if (status == 0) return "noErr";
    auto bits = static_cast<std::uint32_t>(status);
    std::string result;
    for (int shift = 24; shift >= 0; shift -= 8)
        text::appendUTF8(result, char32_t((bits >> shift) & 0xff));
    return result;
}

std::string StringCategories::stringFromFileSize(std::uint64_t count) {
    double bytes = static_cast<double>(count);
    if (bytes < 1023) return fnd::format("%i bytes", static_cast<int>(bytes));
    double kilo = bytes / 1024;
    if (kilo < 1023) return fnd::format("%1.1f KB", kilo);
    double mega = kilo / 1024;
    if (mega < 1023) return fnd::format("%1.1f MB", mega);
    return fnd::format("%1.1f GB", mega / 1024);
}

std::string StringCategories::stringByDeletingFirstCharacter(std::string_view s) {
    return std::string(s.substr(afterFirstCharacter(s)));
}

std::string StringCategories::capitalizeFirstCharacter(std::string_view s) {
    return withFirstCharacterMapped(s, text::uppercaseString);
}

std::string StringCategories::lowercaseFirstCharacter(std::string_view s) {
    return withFirstCharacterMapped(s, text::lowercaseString);
}

bool StringCategories::isFile(std::string_view path) {
    auto components = text::pathComponents(path);
    return !components.empty() && components.back() != "/";
}

bool StringCategories::isHiddenFile(std::string_view path) {
    return !path.empty() && text::lastPathComponent(path).starts_with('.');
}

std::string StringCategories::fileName(std::string_view path) {
    std::string last = text::lastPathComponent(path);
    return last.substr(0, last.find('.'));
}

std::optional<std::string> StringCategories::fileExtension(std::string_view path) {
    std::string last = text::lastPathComponent(path);
    auto dot = last.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    return last.substr(dot + 1);
}

bool StringCategories::isValidEmail(std::string_view s) {
    return s.find('@') != std::string_view::npos && s.find('.') != std::string_view::npos;
}

bool StringCategories::isValidURL(std::string_view s) {
    auto url = fnd::URL::parse(s);
    return url && !url->scheme().empty() && !url->host().empty();
}

bool StringCategories::containsString(std::string_view s, std::string_view part) {
    return text::containsString(s, part);
}

std::string StringCategories::firstWord(std::string_view s) {
    return std::string(s.substr(0, s.find(' ')));
}

std::string StringCategories::lastWord(std::string_view s) {
    auto space = s.rfind(' ');
    return std::string(space == std::string_view::npos ? s : s.substr(space + 1));
}

std::string StringCategories::firstLine(std::string_view s) {
    return std::string(s.substr(0, s.find('\n')));
}

std::string StringCategories::stringByRemovingLastWord(std::string_view s) {
    // Joining all " "-separated words but the last with " " is the text up to its last " ".
    auto space = s.rfind(' ');
    return space == std::string_view::npos ? std::string() : std::string(s.substr(0, space));
}

std::string StringCategories::stringByRemovingWhitespace(std::string_view s) {
    return text::trimWhitespace(s);
}

std::string StringCategories::stringByReplacingHTMLEntities(std::string_view s) {
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&quot;", "\""}, {"&gt;", ">"}, {"&lt;", "<"}, {"&#39;", "'"},
    };
    std::string result;
    result.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (s.substr(i).starts_with(entity)) {
                    result += character;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) result += s[i++];
    }
    return result;
}

std::string StringCategories::truncatedStringOfLength(std::string_view s, std::size_t length) {
    if (text::characterCount(s) <= length) return std::string(s);
    if (length < 3) return text::substringWithCharacters(s, 0, length);
    return text::substringWithCharacters(s, 0, length - 3) + "...";
}

std::vector<std::string> StringCategories::findWebURLs(std::string_view s) {
    std::vector<std::string> urls;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t start = std::string_view::npos;
        for (std::size_t i = pos; i < s.size(); ++i) {
            std::string_view head = s.substr(i, 8);
            if (text::hasPrefix(head, "http://", text::CaseInsensitiveSearch) ||
                text::hasPrefix(head, "https://", text::CaseInsensitiveSearch)) {
                start = i;
                break;
            }
        }
        if (start == std::string_view::npos) break;
        // The address runs up to its terminator, which the search then steps over.
        std::size_t end = start, next = start;
        while (next < s.size()) {
            end = next;
            char32_t c = text::decodeUTF8(s, next);
            if (c == '"' || c == '\'' || text::isWhitespaceOrNewline(c)) break;
            end = next;
        }
        urls.emplace_back(s.substr(start, end - start));
        pos = next;
    }
    return urls;
}

std::string StringCategories::stringByTrimmingLeadingCharactersInSet(std::string_view s,
                                                                     const fnd::CharacterSet& set) {
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t start = pos;
        if (!set.contains(text::decodeUTF8(s, pos))) return std::string(s.substr(start));
    }
    return {};
}

std::string StringCategories::stringByTrimmingTrailingCharactersInSet(std::string_view s,
                                                                      const fnd::CharacterSet& set) {
    std::size_t keep = 0;
    for (std::size_t pos = 0; pos < s.size();)
        if (!set.contains(text::decodeUTF8(s, pos))) keep = pos;
    return std::string(s.substr(0, keep));
}

std::string StringCategories::stringByTrimmingLeadingWhitespaceAndNewlineCharacters(std::string_view s) {
    return stringByTrimmingLeadingCharactersInSet(s, fnd::CharacterSet::whitespaceAndNewlines());
}

std::string StringCategories::stringByTrimmingTrailingWhitespaceAndNewlineCharacters(std::string_view s) {
    return stringByTrimmingTrailingCharactersInSet(s, fnd::CharacterSet::whitespaceAndNewlines());
}

std::string StringCategories::windowsFileSystemSafeString(std::string_view s) {
    std::string lower = text::lowercaseString(s);
    std::string safe;
    safe.reserve(lower.size());
    for (char c : lower) {
        if (c == '"') safe += '\'';
        else if (c == '\\') safe += '-';
        else if (std::string_view("!?<>:*/^").find(c) != std::string_view::npos) safe += '_';
        else safe += c;
    }
    safe = stringByTrimmingLeadingWhitespaceAndNewlineCharacters(
        stringByTrimmingTrailingWhitespaceAndNewlineCharacters(safe));
    if (text::characterCount(safe) >= 256) safe = text::substringWithCharacters(safe, 0, 255);
    return safe;
}

bool StringCategories::isNumeric(std::string_view s) {
    std::string rest = stringByTrimmingLeadingWhitespaceAndNewlineCharacters(s);
    return text::decimalNumberLength(rest) > 0;
}

std::string StringCategories::stringByReplaceCharacterSet(std::string_view s, const fnd::CharacterSet& set,
                                                          std::string_view replacement) {
    std::string result;
    result.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t start = pos;
        if (set.contains(text::decodeUTF8(s, pos)))
            result += replacement;
        else
            result.append(s.substr(start, pos - start));
    }
    return result;
}
