#pragma once
// Keyed archives: objects and values stored by key in a binary property list, and rebuilt only
// from the classes the reader allows.
//
// An archivable class derives from fnd::Object and fnd::Coding, writes its keys in
// encodeWithCoder, reads them in a constructor taking a Coder, and registers that constructor:
//
//   class Folder : public fnd::Object, public fnd::Coding {
//       FND_OBJECT()
//   public:
//       explicit Folder(fnd::Coder& coder)
//           : title_(coder.decodeText("title")), pictures_(coder.decodeObjects<Picture>("pictures")) {}
//       void encodeWithCoder(fnd::Coder& coder) const override {
//           coder.encodeObject(title_, "title");
//           coder.encodeObject(pictures_, "pictures");
//       }
//   ...
//   FND_DEFINE_CLASS(Folder, "Folder", fnd::Object, c) { c.decoder(); }
//
// Reading: a key that is absent reads as none, NO, 0, "" or empty; so does a key that holds
// another kind of value (numbers read as any number kind). containsValueForKey tells absent from
// zero.
//
// Classes: each object records its registered class name. Decoding maps a stored name through the
// aliases (setClassNameAlias: "Account" decodes as "TBAccount"), then rebuilds the object only when
// the resulting name is on the caller's allow-list exactly (a subclass must be listed itself) and
// the class registered a decoding factory. Plain values, arrays, dictionaries and geometry need no
// listing. Anything else fails the whole decode: a refused class, a factory that returns null,
// malformed or truncated data, nesting beyond kMaxPropertyListDepth. A failed decode gives null
// (or no value) and never throws out of these functions.
//
// Sharing: an object reached twice is written twice and decodes as two equal objects; archives
// keep trees, not graphs. Nothing archived here refers back to its owner (back references are
// weak and not archived), so cycles do not arise; archiving one anyway stops at the nesting limit
// and gives empty data.
//
// Format (ours; the class names and keys are what other code relies on): a binary property list
// {"$archive": 1, "$root": item}, the root left out when it is none. An item is a plain scalar;
// an array of items; or a dictionary tagged by "$class": an object {"$class": name, key: item...},
// a dictionary {"$class": "$dictionary", "$entries": {key: item...}}, a point {"$class":
// "$point", "x", "y"}, a size {"$class": "$size", "width", "height"}, a rectangle {"$class":
// "$rect", "x", "y", "width", "height"} or a none inside an array {"$class": "$null"}. Keys of
// objects never start with "$".
//
// Thread-safety: a Coder belongs to the one encode or decode that made it. The static functions
// may be called from any thread.

#include "Platform/Foundation/ArchiveValue.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

class Coder;

// The encoding half of an archivable class; decoding is its constructor taking a Coder&.
class Coding {
public:
    virtual ~Coding() = default;
    virtual void encodeWithCoder(Coder& coder) const = 0;
};

class Coder {
public:
    // Class names a decode may rebuild.
    using ClassList = std::vector<std::string>;

    // --- Whole archives ------------------------------------------------------------------------------

    // The archive of `root` (an object, a value or a collection); empty data when an object nests
    // deeper than the limit (a cycle) or a text holds a NUL character.
    static Data archivedData(const ArchiveValue& root);
    // Writes the archive atomically (temporary file in the same folder, sync, rename).
    static bool archiveRootObject(const ArchiveValue& root, const std::string& path);

    // The root of an archive, rebuilt with the allowed classes; no value when the decode fails.
    static std::optional<ArchiveValue> unarchive(std::span<const std::uint8_t> data,
                                                 const ClassList& allowed);
    static std::optional<ArchiveValue> unarchiveFile(const std::string& path, const ClassList& allowed);
    // The root object; null when the decode fails or the root is not a T.
    template <class T = Object>
    static std::shared_ptr<T> unarchiveObject(std::span<const std::uint8_t> data, const ClassList& allowed) {
        auto root = unarchive(data, allowed);
        return root ? root->objectAs<T>() : nullptr;
    }
    template <class T = Object>
    static std::shared_ptr<T> unarchiveObjectWithFile(const std::string& path, const ClassList& allowed) {
        auto root = unarchiveFile(path, allowed);
        return root ? root->objectAs<T>() : nullptr;
    }

    // Archives that name `storedName` decode it as `className` (which the allow-list must name).
    // Process-wide, as a class registers it once; thread-safe.
    static void setClassNameAlias(std::string_view storedName, std::string_view className);

    // --- Inside encodeWithCoder ------------------------------------------------------------------------
    // A later encode under the same key replaces the earlier one. A key starting with "$" is a
    // programming error (FND_ASSERT).

    // Objects, values and collections; none leaves the key out. Encoding an object that does not
    // adopt fnd::Coding is a programming error (FND_ASSERT).
    void encodeObject(const ArchiveValue& value, std::string_view key);
    void encodeBool(bool value, std::string_view key);
    void encodeInt(std::int32_t value, std::string_view key);
    void encodeInt64(std::int64_t value, std::string_view key);
    void encodeFloat(float value, std::string_view key);
    void encodeDouble(double value, std::string_view key);
    void encodeText(std::string_view value, std::string_view key);
    void encodeData(std::span<const std::uint8_t> value, std::string_view key);
    void encodeDate(Date value, std::string_view key);
    void encodePoint(Point value, std::string_view key);
    void encodeSize(Size value, std::string_view key);
    void encodeRect(Rect value, std::string_view key);

    // --- Inside the decoding constructor -----------------------------------------------------------

    bool containsValueForKey(std::string_view key) const;

    // The object under `key`; null when absent, not an object or not a T.
    template <class T = Object> std::shared_ptr<T> decodeObject(std::string_view key) {
        return decodeArchiveValue(key).objectAs<T>();
    }
    // The objects of the array under `key` that are T, in order; elements of other kinds are left out.
    template <class T = Object> std::vector<std::shared_ptr<T>> decodeObjects(std::string_view key) {
        std::vector<std::shared_ptr<T>> objects;
        ArchiveValue stored = decodeArchiveValue(key);
        if (const auto* array = stored.array()) {
            for (const auto& element : *array)
                if (auto object = element.objectAs<T>()) objects.push_back(std::move(object));
        }
        return objects;
    }
    // Whatever is under `key`, objects rebuilt.
    ArchiveValue decodeArchiveValue(std::string_view key);
    // A plain property-list value (scalars, arrays and dictionaries of them); null otherwise.
    Value decodeValue(std::string_view key);

    bool decodeBool(std::string_view key) const;
    // A stored integer keeps its low 32 bits; a real truncates, saturating at the limits.
    std::int32_t decodeInt(std::string_view key) const;
    std::int64_t decodeInt64(std::string_view key) const;
    float decodeFloat(std::string_view key) const;
    double decodeDouble(std::string_view key) const;
    std::string decodeText(std::string_view key) const;
    Data decodeData(std::string_view key) const;
    std::optional<Date> decodeDate(std::string_view key) const;
    Point decodePoint(std::string_view key) const;
    Size decodeSize(std::string_view key) const;
    Rect decodeRect(std::string_view key) const;

    // Whether this coder writes (inside encodeWithCoder) or reads (inside a decoding constructor).
    bool isEncoding() const { return encoding_; }

    Coder(const Coder&) = delete;
    Coder& operator=(const Coder&) = delete;

private:
    struct EncodeState;
    struct DecodeState;
    friend struct CoderAccess;

    Coder(EncodeState& state, Dictionary& record, std::size_t depth);
    Coder(DecodeState& state, const Dictionary& record, std::size_t depth);

    void put(std::string_view key, Value value);
    const Value* stored(std::string_view key) const;

    bool encoding_ = false;
    std::size_t depth_ = 0;
    EncodeState* encodeState_ = nullptr;
    Dictionary* out_ = nullptr;
    DecodeState* decodeState_ = nullptr;
    const Dictionary* in_ = nullptr;
};

} // namespace fnd
