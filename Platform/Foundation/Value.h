#pragma once
// Property-list values: null, bool, integer, real, text, data, date, array and dictionary.
// A plain value type (copies are deep in meaning; arrays and dictionaries share storage until
// one copy changes). Read and written as XML or binary property lists through libplist.

#include "Platform/Foundation/Date.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace fnd {

using Data = std::vector<std::uint8_t>;

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
    enum class Format { XML, Binary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(unsigned i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(std::int64_t{i}) {}
    Value(long long i) : v_(std::int64_t{i}) {}
    Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float d) : v_(double{d}) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(fnd::Data d) : v_(std::move(d)) {}
    Value(fnd::Date d) : v_(d) {}
    Value(fnd::Array a) : v_(std::make_shared<fnd::Array>(std::move(a))) {}
    Value(fnd::Dictionary d) : v_(std::make_shared<fnd::Dictionary>(std::move(d))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBool() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Readings as the platform's number and text objects answer them: a number reads as any
    // number kind (a real truncates toward zero, saturating at the integer's limits; NaN reads as
    // 0; intValue keeps an integer's low 32 bits); text reads through its leading number as fnd::text reads
    // it ("12abc" → 12, "YES"/"true" → true); anything else reads as 0, NO, "" or empty.
    bool boolValue() const;
    std::int64_t integerValue() const;
    int intValue() const;
    double doubleValue() const;

    // Typed access: null when the value is of another type.
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const fnd::Data* data() const { return std::get_if<fnd::Data>(&v_); }
    std::optional<fnd::Date> date() const;
    const fnd::Array* array() const;
    const fnd::Dictionary* dictionary() const;
    // Mutable access copies shared storage first.
    fnd::Array* mutableArray();
    fnd::Dictionary* mutableDictionary();

    // Text of a string value, else "".
    const std::string& stringValue() const;

    // Dictionary lookup: the null value when this is not a dictionary or the key is absent.
    const Value& operator[](std::string_view key) const;
    // Array element: the null value when this is not an array or the index is out of range.
    const Value& at(std::size_t index) const;
    std::size_t count() const; // elements of an array or dictionary, else 0

    // Equal when of the same type with equal contents: 1, 1.0 and YES are three different values.
    bool operator==(const Value& other) const;

    // Property-list files and data, XML or binary (told apart by their first bytes). A missing,
    // unreadable or malformed source gives no value, and so does a list nested deeper than
    // kMaxPropertyListDepth (PropertyListShape.h).
    //
    // What the formats keep: integers as 64-bit signed numbers; dates as whole seconds in XML and
    // to the microsecond in binary, between the years 1933 and 2069 (the library keeps dates as
    // 32-bit seconds since 2001; later or earlier dates are clamped to that range).
    static std::optional<Value> fromPlistData(const fnd::Data& bytes);
    static std::optional<Value> fromPlistData(std::span<const std::uint8_t> bytes);
    static std::optional<Value> readPlistFile(const std::string& path);
    // Empty data when the value cannot be written: a null or a text holding a NUL character
    // anywhere in it, or nesting deeper than kMaxPropertyListDepth.
    fnd::Data toPlistData(Format format = Format::XML) const;
    // Writes the list; `atomically` writes a temporary file in the same folder, syncs it and renames
    // it into place. False when the value cannot be written (see toPlistData) or the file fails.
    bool writePlistFile(const std::string& path, Format format = Format::XML, bool atomically = true) const;

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, fnd::Data,
                                 fnd::Date, std::shared_ptr<fnd::Array>, std::shared_ptr<fnd::Dictionary>>;
    Storage v_;
};

} // namespace fnd
