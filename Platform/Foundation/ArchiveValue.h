#pragma once
// What a keyed archive holds under a key or at its root: nothing, a property-list scalar (bool,
// number, text, data, date), an object, a boxed point, size or rectangle, or an array or
// dictionary of these. It is what fnd::Coder writes and gives back when a caller's collection
// mixes objects with plain values (a queue of jobs whose dictionaries hold a store object and a
// path, a command array of a name and an object).
//
// Plain arrays and dictionaries given as an fnd::Value are taken apart into ArchiveValue arrays
// and dictionaries, so a collection reads the same whether it was built from a Value or element by
// element; toValue() puts a plain one back together. Copies share their contents (objects are
// shared, never copied).

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace fnd {

class ArchiveValue {
public:
    using Array = std::vector<ArchiveValue>;
    using Dictionary = std::map<std::string, ArchiveValue, std::less<>>;
    enum class Kind { None, Scalar, Object, Point, Size, Rect, Array, Dictionary };

    ArchiveValue() = default;
    ArchiveValue(std::nullptr_t) {}
    // A null Value is none; arrays and dictionaries are taken apart element by element.
    ArchiveValue(const Value& value);
    // Anything an fnd::Value is made from: numbers, text, data, dates.
    template <class T>
    requires(std::is_constructible_v<Value, T> && !std::is_same_v<std::remove_cvref_t<T>, Value> &&
             !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>) ArchiveValue(T&& scalar)
        : ArchiveValue(Value(std::forward<T>(scalar))) {}
    // An object; a null pointer is none.
    template <class T>
    requires std::is_base_of_v<Object, T> ArchiveValue(std::shared_ptr<T> object)
        : v_(boxed(std::shared_ptr<Object>(std::move(object)))) {}
    // A list of objects, as a class keeps its children.
    template <class T>
    requires std::is_base_of_v<Object, T> ArchiveValue(const std::vector<std::shared_ptr<T>>& objects)
        : ArchiveValue(Array(objects.begin(), objects.end())) {}
    ArchiveValue(Point p) : v_(p) {}
    ArchiveValue(Size s) : v_(s) {}
    ArchiveValue(Rect r) : v_(r) {}
    ArchiveValue(Array array) : v_(std::make_shared<const Array>(std::move(array))) {}
    ArchiveValue(Dictionary dictionary) : v_(std::make_shared<const Dictionary>(std::move(dictionary))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }

    // The scalar held (never an array or dictionary), or null.
    const Value* scalar() const { return std::get_if<Value>(&v_); }
    // The object held, or null; objectAs<T> also null when the object is not a T.
    std::shared_ptr<Object> object() const;
    template <class T> std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }
    std::optional<Point> point() const;
    std::optional<Size> size() const;
    std::optional<Rect> rect() const;
    const Array* array() const;
    const Dictionary* dictionary() const;

    // Dictionary entry or array element; none when absent or of another kind.
    const ArchiveValue& operator[](std::string_view key) const;
    const ArchiveValue& at(std::size_t index) const;
    std::size_t count() const; // elements of an array or dictionary, else 0

    // This as a plain property-list value: scalars, and arrays and dictionaries of them. No value
    // when an object, a boxed geometry value or a none sits anywhere inside.
    std::optional<Value> toValue() const;

    // Scalars, geometry and collections compare by content; objects by identity.
    bool operator==(const ArchiveValue& other) const;

private:
    using Storage = std::variant<std::monostate, Value, std::shared_ptr<Object>, Point, Size, Rect,
                                 std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>>;
    static Storage boxed(std::shared_ptr<Object> object);

    Storage v_;
};

} // namespace fnd
