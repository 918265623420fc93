#include "External/libraries/FileManagement/FileStoreHelper.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/Format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

using fnd::ExtendedAttributes;

std::array<std::uint8_t, 8> littleEndianBytes(double value) {
    std::array<std::uint8_t, 8> bytes;
    std::memcpy(bytes.data(), &value, bytes.size());
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

double doubleFromLittleEndian(const std::uint8_t* bytes) {
    std::array<std::uint8_t, 8> copy;
    std::memcpy(copy.data(), bytes, copy.size());
    if constexpr (std::endian::native == std::endian::big) std::reverse(copy.begin(), copy.end());
    double value;
    std::memcpy(&value, copy.data(), sizeof value);
    return value;
}

const char* kindName(const fnd::Value& value) {
    switch (value.type()) {
    case fnd::Value::Type::Data:
        return "Data";
    case fnd::Value::Type::Date:
        return "Date";
    case fnd::Value::Type::Array:
        return "Array";
    case fnd::Value::Type::Dictionary:
        return "Dictionary";
    default:
        return "Value";
    }
}

std::string describe(const fnd::Value& value) {
    if (value.isString()) return value.stringValue();
    if (value.isNumber()) return fnd::shortestNumberText(value.doubleValue());
    return kindName(value);
}

} // namespace

void FileStoreHelper::setExtendedAttribute(const fnd::Value& value, const std::string& key,
                                           const std::string& path) {
    if (value.isNull()) {
        removeExtendedAttributeForKey(key, path);
        return;
    }
    std::uint8_t kind = 0;
    bool written = false;
    if (value.isString()) {
        const std::string& text = value.stringValue();
        written = ExtendedAttributes::set(path, key,
                                          {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        kind = kKindText;
    } else if (value.isNumber()) {
        auto bytes = littleEndianBytes(value.doubleValue());
        written = ExtendedAttributes::set(path, key, bytes);
        kind = kKindNumber;
    } else {
        FND_ASSERT(false, std::string("Need to Implement for passed value class type ") + kindName(value));
        return;
    }
    FND_ASSERT(written, "Error setting Extended Attribute " + describe(value) + " for key " + key);
    if (!written) return;
    ExtendedAttributes::set(path, key + kClassSuffix, {&kind, 1});
}

std::optional<fnd::Value> FileStoreHelper::getExtendedAttributeForKey(const std::string& key,
                                                                      const std::string& path) {
    auto kind = ExtendedAttributes::get(path, key + kClassSuffix);
    if (!kind || kind->empty()) return std::nullopt;
    switch ((*kind)[0]) {
    case kKindNumber: {
        auto bytes = ExtendedAttributes::get(path, key);
        if (!bytes || bytes->size() < 8) return std::nullopt;
        return fnd::Value(doubleFromLittleEndian(bytes->data()));
    }
    case kKindText: {
        auto bytes = ExtendedAttributes::get(path, key);
        if (!bytes) return std::nullopt;
        return fnd::Value(std::string(bytes->begin(), bytes->end()));
    }
    default:
        FND_ASSERT(false, "Need to Implement for Unknown Attribute Type");
        return std::nullopt;
    }
}

void FileStoreHelper::removeExtendedAttributeForKey(const std::string& key, const std::string& path) {
    ExtendedAttributes::remove(path, key + kClassSuffix);
    ExtendedAttributes::remove(path, key);
}
