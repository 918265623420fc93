#pragma once
// Typed values (text and numbers) kept in extended attributes of files. A value under key K is two
// attributes of the file, both written with no flags:
//   K         text: its UTF-8 bytes, no terminating zero; number: the 8 bytes of its double value,
//             little-endian;
//   K_CLASS   one byte giving the kind: 1 text, 2 number.
// On disk both names carry the "user." prefix (fnd::ExtendedAttributes). A key whose "_CLASS"
// attribute is missing reads as absent, even when K itself exists.
//
// Class operations only; thread-safe. Values of other kinds and failed writes are programming
// errors (FND_ASSERT).

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class FileStoreHelper {
public:
    static constexpr const char* kClassSuffix = "_CLASS";
    static constexpr std::uint8_t kKindText = 1;
    static constexpr std::uint8_t kKindNumber = 2;

    // Text, or any number (booleans and integers are kept as their double value). The null value
    // removes the key, as removeExtendedAttributeForKey does.
    static void setExtendedAttribute(const fnd::Value& value, const std::string& key,
                                     const std::string& path);
    // Text for kind 1, a real number for kind 2; null when the kind cannot be read.
    static std::optional<fnd::Value> getExtendedAttributeForKey(const std::string& key,
                                                                const std::string& path);
    // Removes the "_CLASS" attribute, then the value's; errors are ignored.
    static void removeExtendedAttributeForKey(const std::string& key, const std::string& path);
};
