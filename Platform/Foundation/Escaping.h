#pragma once
// Percent-escaping of addresses and form values, and escaping of text placed in markup.

#include <optional>
#include <string>
#include <string_view>

namespace fnd::text {

enum class Encoding { UTF8, ASCII };

// The platform's escaping of a whole address: every byte that may not stand in an address is
// written as "%XX" (upper-case hex); letters, digits and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , #
// pass unchanged, so "/", "?", "&" and "#" keep their meaning and an address with a query stays
// one. "%" itself is escaped. With ASCII, text holding any other character cannot be escaped and
// gives nothing.
std::optional<std::string> stringByAddingPercentEscapes(std::string_view text,
                                                        Encoding encoding = Encoding::UTF8);
// Decodes every "%XX"; nothing when an escape is malformed ("%", "%4", "%zz") or the decoded
// bytes are not valid text in the encoding.
std::optional<std::string> stringByReplacingPercentEscapes(std::string_view text,
                                                           Encoding encoding = Encoding::UTF8);

// One name or value of an application/x-www-form-urlencoded body: letters, digits and * - . _
// pass, a space becomes "+", every other byte "%XX". Safe for values holding "&", "=", "+",
// line breaks or any text.
std::string formURLEncodedString(std::string_view text);
// The reverse: "+" reads as a space, then escapes are decoded; nothing when malformed or not
// UTF-8.
std::optional<std::string> formURLDecodedString(std::string_view text);

// One path segment or query component: only letters, digits and - . _ ~ pass, so "/", "?", "&",
// "#" and "%" inside the component cannot change the address's structure.
std::string percentEncodedComponent(std::string_view text);
// One path segment that keeps every character RFC 3986 allows in a segment as it is (letters,
// digits, - . _ ~ ! $ & ' ( ) * + , ; = : @), so e-mail addresses and identifiers read as
// written, while "/", "?", "#", "%", spaces and non-ASCII bytes are escaped.
std::string pathSegmentEscaped(std::string_view text);

// Text as XML or HTML character data or attribute value: "&", "<", ">", '"' and "'" become
// entities; everything else passes.
std::string markupEscaped(std::string_view text);

} // namespace fnd::text
