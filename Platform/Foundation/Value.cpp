#include "Platform/Foundation/Value.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyListShape.h"
#include "Platform/Foundation/Text.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace fnd {

namespace {

const Value& nullValue() {
    static const Value value;
    return value;
}

// Owns a libplist tree.
struct PlistNode {
    plist_t node = nullptr;
    explicit PlistNode(plist_t n = nullptr) : node(n) {}
    ~PlistNode() {
        if (node) plist_free(node);
    }
    PlistNode(const PlistNode&) = delete;
    PlistNode& operator=(const PlistNode&) = delete;
    plist_t release() {
        plist_t n = node;
        node = nullptr;
        return n;
    }
};

std::int64_t saturatingInteger(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (d >= limit) return std::numeric_limits<std::int64_t>::max();
    if (d < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// libplist 2.2 keeps a date as 32-bit seconds and microseconds since 2001.
plist_t newDate(Date date) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    double seconds = date.secondsSinceReference;
    if (std::isnan(seconds)) seconds = 0;
    double whole = std::floor(seconds);
    double micro = std::round((seconds - whole) * 1e6);
    if (micro >= 1e6) {
        whole += 1;
        micro = 0;
    }
    if (whole < lowest) whole = lowest, micro = 0;
    if (whole >= highest) whole = highest, micro = 0;
    return plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(micro));
}

Date valueDateOf(plist_t node) {
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // Reading a binary list, the library splits the stored seconds into a truncated whole part
    // and the magnitude of the fraction, so a date before 2001 carries its fraction unsigned.
    double fraction = std::abs(static_cast<double>(usec)) / 1e6;
    return Date{sec < 0 ? sec - fraction : sec + fraction};
}

plist_t toPlist(const Value& value, std::size_t depth) {
    switch (value.type()) {
    case Value::Type::Null:
        return nullptr;
    case Value::Type::Bool:
        return plist_new_bool(value.boolValue() ? 1 : 0);
    case Value::Type::Integer:
        // Stored as the two's-complement bit pattern; the library writes it back as signed.
        return plist_new_uint(static_cast<std::uint64_t>(value.integerValue()));
    case Value::Type::Real:
        return plist_new_real(value.doubleValue());
    case Value::Type::String: {
        const std::string& s = *value.string();
        if (s.find('\0') != std::string::npos) return nullptr;
        return plist_new_string(s.c_str());
    }
    case Value::Type::Data: {
        const Data& d = *value.data();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Date:
        return newDate(*value.date());
    case Value::Type::Array: {
        if (depth >= kMaxPropertyListDepth) return nullptr;
        PlistNode array(plist_new_array());
        for (const Value& element : *value.array()) {
            plist_t child = toPlist(element, depth + 1);
            if (!child) return nullptr;
            plist_array_append_item(array.node, child);
        }
        return array.release();
    }
    case Value::Type::Dictionary: {
        if (depth >= kMaxPropertyListDepth) return nullptr;
        PlistNode dict(plist_new_dict());
        for (const auto& [key, element] : *value.dictionary()) {
            if (key.find('\0') != std::string::npos) return nullptr;
            plist_t child = toPlist(element, depth + 1);
            if (!child) return nullptr;
            plist_dict_set_item(dict.node, key.c_str(), child);
        }
        return dict.release();
    }
    }
    return nullptr;
}

// A lone bool, integer or short ASCII text as a binary list, byte for byte as libplist 2.2 writes
// it (ValueTest holds the two side by side): each synced file's attributes are such values, and
// the library's general writer spends microseconds on each of thousands. Nothing for any other
// value, which the library writes.
std::optional<Data> scalarBinaryPlistOf(const Value& value) {
    // Longer texts would need wider offsets; they are rare enough to leave to the library.
    constexpr std::size_t kLongestText = 4096;
    auto putBigEndian = [](Data& out, std::uint64_t number, int size) {
        for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    };
    // An integer object: 1, 2, 4 or 8 bytes, the fewest that hold the bits unsigned.
    auto putInteger = [&](Data& out, std::uint64_t number) {
        const int power = number <= 0xFF ? 0 : number <= 0xFFFF ? 1 : number <= 0xFFFFFFFF ? 2 : 3;
        out.push_back(static_cast<std::uint8_t>(0x10 | power));
        putBigEndian(out, number, 1 << power);
    };
    Data out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    switch (value.type()) {
    case Value::Type::Bool:
        out.push_back(value.boolValue() ? 0x09 : 0x08);
        break;
    case Value::Type::Integer:
        putInteger(out, static_cast<std::uint64_t>(value.integerValue()));
        break;
    case Value::Type::String: {
        const std::string& text = *value.string();
        // Other texts go out as UTF-16; a NUL is refused by the library's path.
        if (text.size() > kLongestText ||
            std::any_of(text.begin(), text.end(), [](char c) { return c == '\0' || static_cast<unsigned char>(c) >= 0x80; }))
            return std::nullopt;
        out.reserve(8 + 3 + text.size() + 2 + 32);
        if (text.size() < 15) {
            out.push_back(static_cast<std::uint8_t>(0x50 | text.size()));
        } else {
            out.push_back(0x5F);
            putInteger(out, text.size());
        }
        out.insert(out.end(), text.begin(), text.end());
        break;
    }
    default:
        return std::nullopt;
    }
    // The offset table (the one object sits at 8), its entries as wide as the table's own offset
    // needs, then the trailer: one object, one-byte references, the top object 0.
    const std::uint64_t table = out.size();
    const int offsetSize = table <= 0xFF ? 1 : 2;
    putBigEndian(out, 8, offsetSize);
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(1);
    putBigEndian(out, 1, 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, table, 8);
    return out;
}

std::optional<Value> fromPlist(plist_t node, std::size_t depth) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* p = plist_get_string_ptr(node, &length);
        return Value(std::string(p ? p : "", p ? length : 0));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
        return Value(p ? Data(bytes, bytes + length) : Data());
    }
    case PLIST_DATE:
        return Value(valueDateOf(node));
    case PLIST_ARRAY: {
        if (depth >= kMaxPropertyListDepth) return std::nullopt;
        Array array;
        array.reserve(plist_array_get_size(node));
        // Walked with an iterator: looking elements up by index is linear in libplist.
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        bool ok = it != nullptr;
        while (ok) {
            plist_t child = nullptr;
            plist_array_next_item(node, it, &child);
            if (!child) break;
            auto element = fromPlist(child, depth + 1);
            if (element)
                array.push_back(std::move(*element));
            else
                ok = false;
        }
        std::free(it);
        if (!ok) return std::nullopt;
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        if (depth >= kMaxPropertyListDepth) return std::nullopt;
        Dictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = it != nullptr;
        while (ok) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, it, &key, &child);
            if (!child) {
                std::free(key);
                break;
            }
            auto element = key ? fromPlist(child, depth + 1) : std::nullopt;
            if (element)
                dict.insert_or_assign(std::string(key), std::move(*element));
            else
                ok = false;
            std::free(key);
        }
        std::free(it);
        if (!ok) return std::nullopt;
        return Value(std::move(dict));
    }
    default:
        // Keys out of place, archive references and anything newer have no plain value.
        return std::nullopt;
    }
}

} // namespace

std::optional<Date> Value::date() const {
    if (const Date* d = std::get_if<Date>(&v_)) return *d;
    return std::nullopt;
}

const Array* Value::array() const {
    if (auto p = std::get_if<std::shared_ptr<Array>>(&v_)) return p->get();
    return nullptr;
}

const Dictionary* Value::dictionary() const {
    if (auto p = std::get_if<std::shared_ptr<Dictionary>>(&v_)) return p->get();
    return nullptr;
}

Array* Value::mutableArray() {
    auto p = std::get_if<std::shared_ptr<Array>>(&v_);
    if (!p) return nullptr;
    if (p->use_count() > 1) *p = std::make_shared<Array>(**p);
    return p->get();
}

Dictionary* Value::mutableDictionary() {
    auto p = std::get_if<std::shared_ptr<Dictionary>>(&v_);
    if (!p) return nullptr;
    if (p->use_count() > 1) *p = std::make_shared<Dictionary>(**p);
    return p->get();
}

const std::string& Value::stringValue() const {
    static const std::string empty;
    const std::string* s = string();
    return s ? *s : empty;
}

const Value& Value::operator[](std::string_view key) const {
    const Dictionary* d = dictionary();
    if (!d) return nullValue();
    auto it = d->find(key);
    return it == d->end() ? nullValue() : it->second;
}

const Value& Value::at(std::size_t index) const {
    const Array* a = array();
    return a && index < a->size() ? (*a)[index] : nullValue();
}

std::size_t Value::count() const {
    if (const Array* a = array()) return a->size();
    if (const Dictionary* d = dictionary()) return d->size();
    return 0;
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(v_);
    case Type::Integer:
        return std::get<std::int64_t>(v_) != 0;
    case Type::Real:
        return std::get<double>(v_) != 0;
    case Type::String:
        return text::boolValue(std::get<std::string>(v_));
    default:
        return false;
    }
}

std::int64_t Value::integerValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer:
        return std::get<std::int64_t>(v_);
    case Type::Real:
        return saturatingInteger(std::get<double>(v_));
    case Type::String:
        return text::integerValue(std::get<std::string>(v_));
    default:
        return 0;
    }
}

int Value::intValue() const {
    // Text and reals saturate at the 32-bit limits; an integer keeps its low 32 bits, as the
    // platform's number object does.
    if (const std::string* s = string()) return text::intValue(*s);
    if (isReal()) {
        std::int64_t wide = integerValue();
        if (wide > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (wide < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(wide);
    }
    return static_cast<int>(static_cast<std::uint32_t>(integerValue()));
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Real:
        return std::get<double>(v_);
    case Type::String:
        return text::doubleValue(std::get<std::string>(v_));
    default:
        return 0;
    }
}

bool Value::operator==(const Value& other) const {
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Array: {
        const Array* a = array();
        const Array* b = other.array();
        return a == b || *a == *b;
    }
    case Type::Dictionary: {
        const Dictionary* a = dictionary();
        const Dictionary* b = other.dictionary();
        return a == b || *a == *b;
    }
    default:
        return v_ == other.v_;
    }
}

std::optional<Value> Value::fromPlistData(const Data& bytes) {
    return fromPlistData(std::span<const std::uint8_t>(bytes));
}

std::optional<Value> Value::fromPlistData(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const char* raw = reinterpret_cast<const char*>(bytes.data());
    auto size = static_cast<std::uint32_t>(bytes.size());
    PlistNode root;
    if (plist_is_binary(raw, size)) {
        if (!binaryPropertyListShapeIsSafe(bytes)) return std::nullopt;
        plist_from_bin(raw, size, &root.node);
    } else {
        if (!xmlPropertyListShapeIsSafe(bytes)) return std::nullopt;
        plist_from_xml(raw, size, &root.node);
    }
    if (!root.node) return std::nullopt;
    return fromPlist(root.node, 0);
}

std::optional<Value> Value::readPlistFile(const std::string& path) {
    auto bytes = FileManager::contentsAtPath(path);
    if (!bytes) return std::nullopt;
    return fromPlistData(*bytes);
}

Data Value::toPlistData(Format format) const {
    if (format == Format::Binary)
        if (auto bytes = scalarBinaryPlistOf(*this)) return std::move(*bytes);
    PlistNode root(toPlist(*this, 0));
    if (!root.node) return {};
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(root.node, &out, &length);
    else
        plist_to_xml(root.node, &out, &length);
    if (!out) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    Data data(bytes, bytes + length);
    if (format == Format::Binary)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
    return data;
}

bool Value::writePlistFile(const std::string& path, Format format, bool atomically) const {
    Data bytes = toPlistData(format);
    if (bytes.empty()) return false;
    return FileManager::writeData(path, bytes, atomically);
}

} // namespace fnd
