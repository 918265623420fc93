#include "Platform/Foundation/Coder.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyListShape.h"

#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace fnd {

namespace {

constexpr std::int64_t kFormatVersion = 1;
constexpr const char* kArchiveKey = "$archive";
constexpr const char* kRootKey = "$root";
constexpr const char* kClassKey = "$class";
constexpr const char* kEntriesKey = "$entries";
constexpr std::string_view kDictionaryTag = "$dictionary";
constexpr std::string_view kPointTag = "$point";
constexpr std::string_view kSizeTag = "$size";
constexpr std::string_view kRectTag = "$rect";
constexpr std::string_view kNullTag = "$null";

std::shared_mutex aliasMutex;
std::map<std::string, std::string, std::less<>>& aliases() {
    static std::map<std::string, std::string, std::less<>> map;
    return map;
}

Value tagged(std::string_view tag, std::initializer_list<std::pair<const std::string, Value>> fields = {}) {
    Dictionary record(fields);
    record.emplace(kClassKey, std::string(tag));
    return Value(std::move(record));
}

// A coordinate: any stored number; a missing one is 0; anything else spoils the record.
bool coordinate(const Dictionary& record, std::string_view key, double& out) {
    auto it = record.find(key);
    if (it == record.end()) return true;
    if (!it->second.isInteger() && !it->second.isReal()) return false;
    out = it->second.doubleValue();
    return true;
}

// The boxed point, size or rectangle of a tagged record; none when the record is malformed.
std::optional<ArchiveValue> geometry(std::string_view tag, const Dictionary& record) {
    if (tag == kPointTag) {
        Point p;
        if (!coordinate(record, "x", p.x) || !coordinate(record, "y", p.y)) return std::nullopt;
        return ArchiveValue(p);
    }
    if (tag == kSizeTag) {
        Size s;
        if (!coordinate(record, "width", s.width) || !coordinate(record, "height", s.height))
            return std::nullopt;
        return ArchiveValue(s);
    }
    if (tag == kRectTag) {
        Rect r;
        if (!coordinate(record, "x", r.origin.x) || !coordinate(record, "y", r.origin.y) ||
            !coordinate(record, "width", r.size.width) || !coordinate(record, "height", r.size.height))
            return std::nullopt;
        return ArchiveValue(r);
    }
    return std::nullopt;
}

const std::string* tagOf(const Value& stored) {
    const Dictionary* record = stored.dictionary();
    if (!record) return nullptr;
    auto it = record->find(kClassKey);
    return it == record->end() ? nullptr : it->second.string();
}

} // namespace

struct Coder::EncodeState {
    bool failed = false;
};

struct Coder::DecodeState {
    std::set<std::string, std::less<>> allowed;
    std::map<std::string, std::string, std::less<>> aliases;
    bool failed = false;
};

// The recursive halves of encoding and decoding, with access to Coder's private constructors.
struct CoderAccess {
    static std::optional<Value> encode(const ArchiveValue& item, Coder::EncodeState& state,
                                       std::size_t depth) {
        if (state.failed) return std::nullopt;
        if (item.kind() >= ArchiveValue::Kind::Object && depth >= kMaxPropertyListDepth) {
            state.failed = true; // an object graph with a cycle, or absurd nesting
            return std::nullopt;
        }
        switch (item.kind()) {
        case ArchiveValue::Kind::None:
            return tagged(kNullTag);
        case ArchiveValue::Kind::Scalar:
            return *item.scalar();
        case ArchiveValue::Kind::Object: {
            auto object = item.object();
            const auto* coding = dynamic_cast<const Coding*>(object.get());
            FND_ASSERT(coding != nullptr, "archived object does not adopt fnd::Coding");
            if (!coding) {
                state.failed = true;
                return std::nullopt;
            }
            Dictionary record;
            record.emplace(kClassKey, std::string(object->className()));
            Coder coder(state, record, depth + 1);
            coding->encodeWithCoder(coder);
            return Value(std::move(record));
        }
        case ArchiveValue::Kind::Point:
            return tagged(kPointTag, {{"x", item.point()->x}, {"y", item.point()->y}});
        case ArchiveValue::Kind::Size:
            return tagged(kSizeTag, {{"width", item.size()->width}, {"height", item.size()->height}});
        case ArchiveValue::Kind::Rect: {
            Rect r = *item.rect();
            return tagged(
                kRectTag,
                {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}});
        }
        case ArchiveValue::Kind::Array: {
            Array out;
            out.reserve(item.count());
            for (const ArchiveValue& element : *item.array()) {
                auto encoded = encode(element, state, depth + 1);
                if (!encoded) return std::nullopt;
                out.push_back(std::move(*encoded));
            }
            return Value(std::move(out));
        }
        case ArchiveValue::Kind::Dictionary: {
            Dictionary entries;
            for (const auto& [key, element] : *item.dictionary()) {
                if (element.isNone()) continue;
                auto encoded = encode(element, state, depth + 2);
                if (!encoded) return std::nullopt;
                entries.emplace(key, std::move(*encoded));
            }
            return tagged(kDictionaryTag, {{kEntriesKey, Value(std::move(entries))}});
        }
        }
        return std::nullopt;
    }

    static ArchiveValue fail(Coder::DecodeState& state) {
        state.failed = true;
        return {};
    }

    static ArchiveValue decode(const Value& stored, Coder::DecodeState& state, std::size_t depth) {
        if (state.failed) return {};
        if (const Array* elements = stored.array()) {
            ArchiveValue::Array out;
            out.reserve(elements->size());
            for (const Value& element : *elements) {
                out.push_back(decode(element, state, depth + 1));
                if (state.failed) return {};
            }
            return ArchiveValue(std::move(out));
        }
        const Dictionary* record = stored.dictionary();
        if (!record) return ArchiveValue(stored);

        const std::string* tag = tagOf(stored);
        if (!tag) return fail(state);
        if (*tag == kDictionaryTag) {
            const Dictionary* entries = stored[kEntriesKey].dictionary();
            if (!entries) return fail(state);
            ArchiveValue::Dictionary out;
            for (const auto& [key, element] : *entries) {
                ArchiveValue decoded = decode(element, state, depth + 2);
                if (state.failed) return {};
                out.emplace(key, std::move(decoded));
            }
            return ArchiveValue(std::move(out));
        }
        if (*tag == kNullTag) return {};
        if (tag->starts_with('$')) {
            auto boxed = geometry(*tag, *record);
            return boxed ? *boxed : fail(state);
        }

        std::string_view name = *tag;
        if (auto alias = state.aliases.find(name); alias != state.aliases.end()) name = alias->second;
        if (!state.allowed.contains(name)) return fail(state);
        const ClassInfo* cls = ClassRegistry::shared().classNamed(name);
        if (!cls || !cls->hasDecodingFactory()) return fail(state);
        Coder coder(state, *record, depth + 1);
        std::shared_ptr<Object> object = cls->decode(coder);
        if (!object || state.failed) return fail(state);
        return ArchiveValue(std::move(object));
    }
};

Coder::Coder(EncodeState& state, Dictionary& record, std::size_t depth)
    : encoding_(true), depth_(depth), encodeState_(&state), out_(&record) {}

Coder::Coder(DecodeState& state, const Dictionary& record, std::size_t depth)
    : encoding_(false), depth_(depth), decodeState_(&state), in_(&record) {}

// --- Whole archives ------------------------------------------------------------------------------------

Data Coder::archivedData(const ArchiveValue& root) {
    Dictionary top{{kArchiveKey, kFormatVersion}};
    if (!root.isNone()) {
        EncodeState state;
        auto encoded = CoderAccess::encode(root, state, 1);
        if (!encoded || state.failed) return {};
        top.emplace(kRootKey, std::move(*encoded));
    }
    return Value(std::move(top)).toPlistData(Value::Format::Binary);
}

bool Coder::archiveRootObject(const ArchiveValue& root, const std::string& path) {
    Data data = archivedData(root);
    return !data.empty() && FileManager::writeData(path, data, true);
}

std::optional<ArchiveValue> Coder::unarchive(std::span<const std::uint8_t> data, const ClassList& allowed) {
    try {
        auto top = Value::fromPlistData(data);
        if (!top || !top->isDictionary()) return std::nullopt;
        const Value& version = (*top)[kArchiveKey];
        if (!version.isInteger() || version.integerValue() != kFormatVersion) return std::nullopt;
        const Value& root = (*top)[kRootKey];
        if (root.isNull()) return ArchiveValue();

        DecodeState state;
        state.allowed.insert(allowed.begin(), allowed.end());
        {
            std::shared_lock lock(aliasMutex);
            state.aliases = aliases();
        }
        ArchiveValue decoded = CoderAccess::decode(root, state, 1);
        if (state.failed) return std::nullopt;
        return decoded;
    } catch (const AssertionFailure&) {
        throw; // a programming error in a class, reported as such in tests
    } catch (const std::exception&) {
        // A decoding constructor that throws on what it read, or memory running out on a huge
        // archive, fails the decode as malformed data does.
        return std::nullopt;
    }
}

std::optional<ArchiveValue> Coder::unarchiveFile(const std::string& path, const ClassList& allowed) {
    auto data = FileManager::contentsAtPath(path);
    if (!data) return std::nullopt;
    return unarchive(*data, allowed);
}

void Coder::setClassNameAlias(std::string_view storedName, std::string_view className) {
    std::unique_lock lock(aliasMutex);
    aliases().insert_or_assign(std::string(storedName), std::string(className));
}

// --- Encoding ------------------------------------------------------------------------------------------

void Coder::put(std::string_view key, Value value) {
    FND_ASSERT(encoding_, "encoding with a decoding coder");
    FND_ASSERT(!key.starts_with('$'), "archive keys must not start with '$'");
    if (!encoding_ || key.starts_with('$')) return;
    out_->insert_or_assign(std::string(key), std::move(value));
}

void Coder::encodeObject(const ArchiveValue& value, std::string_view key) {
    if (value.isNone()) {
        FND_ASSERT(encoding_, "encoding with a decoding coder");
        FND_ASSERT(!key.starts_with('$'), "archive keys must not start with '$'");
        if (encoding_) out_->erase(std::string(key));
        return;
    }
    if (!encoding_) {
        FND_ASSERT(false, "encoding with a decoding coder");
        return;
    }
    auto encoded = CoderAccess::encode(value, *encodeState_, depth_);
    if (encoded) put(key, std::move(*encoded));
}

void Coder::encodeBool(bool value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodeInt(std::int32_t value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodeInt64(std::int64_t value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodeFloat(float value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodeDouble(double value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodeText(std::string_view value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodeData(std::span<const std::uint8_t> value, std::string_view key) {
    put(key, Value(Data(value.begin(), value.end())));
}
void Coder::encodeDate(Date value, std::string_view key) {
    put(key, Value(value));
}
void Coder::encodePoint(Point value, std::string_view key) {
    encodeObject(value, key);
}
void Coder::encodeSize(Size value, std::string_view key) {
    encodeObject(value, key);
}
void Coder::encodeRect(Rect value, std::string_view key) {
    encodeObject(value, key);
}

// --- Decoding ------------------------------------------------------------------------------------------

const Value* Coder::stored(std::string_view key) const {
    FND_ASSERT(!encoding_, "decoding with an encoding coder");
    if (encoding_ || key.starts_with('$')) return nullptr;
    auto it = in_->find(key);
    return it == in_->end() ? nullptr : &it->second;
}

bool Coder::containsValueForKey(std::string_view key) const {
    return stored(key) != nullptr;
}

ArchiveValue Coder::decodeArchiveValue(std::string_view key) {
    const Value* value = stored(key);
    if (!value) return {};
    return CoderAccess::decode(*value, *decodeState_, depth_);
}

Value Coder::decodeValue(std::string_view key) {
    return decodeArchiveValue(key).toValue().value_or(Value());
}

bool Coder::decodeBool(std::string_view key) const {
    const Value* v = stored(key);
    return v && v->isNumber() && v->boolValue();
}

std::int32_t Coder::decodeInt(std::string_view key) const {
    const Value* v = stored(key);
    return v && v->isNumber() ? v->intValue() : 0;
}

std::int64_t Coder::decodeInt64(std::string_view key) const {
    const Value* v = stored(key);
    return v && v->isNumber() ? v->integerValue() : 0;
}

float Coder::decodeFloat(std::string_view key) const {
    return static_cast<float>(decodeDouble(key));
}

double Coder::decodeDouble(std::string_view key) const {
    const Value* v = stored(key);
    return v && v->isNumber() ? v->doubleValue() : 0;
}

std::string Coder::decodeText(std::string_view key) const {
    const Value* v = stored(key);
    return v && v->isString() ? *v->string() : std::string();
}

Data Coder::decodeData(std::string_view key) const {
    const Value* v = stored(key);
    return v && v->isData() ? *v->data() : Data();
}

std::optional<Date> Coder::decodeDate(std::string_view key) const {
    const Value* v = stored(key);
    return v ? v->date() : std::nullopt;
}

Point Coder::decodePoint(std::string_view key) const {
    const Value* v = stored(key);
    const std::string* tag = v ? tagOf(*v) : nullptr;
    auto boxed = tag && *tag == kPointTag ? geometry(*tag, *v->dictionary()) : std::nullopt;
    return boxed ? *boxed->point() : Point{};
}

Size Coder::decodeSize(std::string_view key) const {
    const Value* v = stored(key);
    const std::string* tag = v ? tagOf(*v) : nullptr;
    auto boxed = tag && *tag == kSizeTag ? geometry(*tag, *v->dictionary()) : std::nullopt;
    return boxed ? *boxed->size() : Size{};
}

Rect Coder::decodeRect(std::string_view key) const {
    const Value* v = stored(key);
    const std::string* tag = v ? tagOf(*v) : nullptr;
    auto boxed = tag && *tag == kRectTag ? geometry(*tag, *v->dictionary()) : std::nullopt;
    return boxed ? *boxed->rect() : Rect{};
}

} // namespace fnd
