#pragma once
// Localisation tables in the platform's strings format:
//
//     /* A comment */
//     "Key" = "Value with \"quotes\", \n and \U00e9";
//     // a line comment
//     Unquoted_Key = "…";
//     "Key alone";          (the value is the key)
//
// UTF-8, or UTF-16 with a byte-order mark.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

using StringsTable = std::map<std::string, std::string, std::less<>>;

// The table, or nothing when the text is malformed (a table that cannot be read as a whole is not
// used at all, so its keys show as themselves).
std::optional<StringsTable> parseStringsFile(std::string_view bytes);

} // namespace fnd
