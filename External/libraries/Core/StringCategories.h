#pragma once
// Text operations the vault applies to names, paths and messages. Texts are UTF-8; "character"
// means a Unicode character (code point), so no operation splits one.
//
// Class operations only; all are thread-safe (the vault computes MD5 names on background queues).

#include "Platform/Foundation/CharacterSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringCategories {
public:
    // 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes. Account identifiers,
    // thumbnail and cache names are made of these, so they must equal the published MD5.
    static std::string stringAsMD5HexHash(std::string_view text);
    // A new random identifier, upper-case 8-4-4-4-12.
    static std::string uuid();
    // "noErr" for 0; otherwise the four bytes of the status, most significant first, as four
    // characters (each byte read as the character of that number).
    static std::string stringFromOSStatus(std::int32_t status);
    // "1022 bytes", "1.0 KB", "3.4 MB", "2.0 GB": each unit starts at 1023 of the one below.
    static std::string stringFromFileSize(std::uint64_t bytes);

    static std::string stringByDeletingFirstCharacter(std::string_view text);
    static std::string capitalizeFirstCharacter(std::string_view text);
    static std::string lowercaseFirstCharacter(std::string_view text);

    // False for a path without components or one that ends in "/".
    static bool isFile(std::string_view path);
    // The last path component begins with ".".
    static bool isHiddenFile(std::string_view path);
    // The last component up to its first "." ("a.b.jpg" → "a", ".hidden" → "").
    static std::string fileName(std::string_view path);
    // The last component after its last "." ("a.b.jpg" → "jpg", ".hidden" → "hidden"); nothing
    // when it has no ".".
    static std::optional<std::string> fileExtension(std::string_view path);

    // Contains both "@" and ".".
    static bool isValidEmail(std::string_view text);
    // Parses as an address with a scheme and a host.
    static bool isValidURL(std::string_view text);
    // The empty part is contained nowhere.
    static bool containsString(std::string_view text, std::string_view part);

    static std::string firstWord(std::string_view text);                // before the first " "
    static std::string lastWord(std::string_view text);                 // after the last " "
    static std::string firstLine(std::string_view text);                // before the first "\n"
    static std::string stringByRemovingLastWord(std::string_view text); // " "-words but the last
    // White space (not line breaks) trimmed from both ends.
    static std::string stringByRemovingWhitespace(std::string_view text);

    // "&amp;", "&quot;", "&gt;", "&lt;" and "&#39;" replaced in one left-to-right pass, so an
    // escaped entity ("&amp;lt;") comes out as the entity's text ("&lt;"), not as "<".
    static std::string stringByReplacingHTMLEntities(std::string_view text);
    // A text of at most `length` characters comes back unchanged; a longer one is cut to
    // length - 3 characters followed by "...".
    static std::string truncatedStringOfLength(std::string_view text, std::size_t length);
    // Every "http://" or "https://" address (either case) in order, each running up to the next
    // quote, apostrophe, white space or line break.
    static std::vector<std::string> findWebURLs(std::string_view text);

    static std::string stringByTrimmingLeadingCharactersInSet(std::string_view text,
                                                              const fnd::CharacterSet& set);
    static std::string stringByTrimmingTrailingCharactersInSet(std::string_view text,
                                                               const fnd::CharacterSet& set);
    static std::string stringByTrimmingLeadingWhitespaceAndNewlineCharacters(std::string_view text);
    static std::string stringByTrimmingTrailingWhitespaceAndNewlineCharacters(std::string_view text);

    // Lower case, quotes and reserved characters replaced, trimmed, at most 255 characters: a name
    // every common file system accepts.
    static std::string windowsFileSystemSafeString(std::string_view text);
    // A floating-point number starts the text (after white space and line breaks).
    static bool isNumeric(std::string_view text);
    // Every character of `set` replaced by `replacement`, in one pass (a replacement that holds
    // characters of the set is fine).
    static std::string stringByReplaceCharacterSet(std::string_view text, const fnd::CharacterSet& set,
                                                   std::string_view replacement);
};
