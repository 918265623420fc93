#include "Platform/Foundation/ArchiveValue.h"

namespace fnd {

namespace {

const ArchiveValue& noneValue() {
    static const ArchiveValue none;
    return none;
}

} // namespace

ArchiveValue::ArchiveValue(const Value& value) {
    if (const fnd::Array* elements = value.array()) {
        Array array;
        array.reserve(elements->size());
        for (const Value& element : *elements)
            array.emplace_back(element);
        v_ = std::make_shared<const Array>(std::move(array));
    } else if (const fnd::Dictionary* entries = value.dictionary()) {
        Dictionary dictionary;
        for (const auto& [key, element] : *entries)
            dictionary.emplace(key, ArchiveValue(element));
        v_ = std::make_shared<const Dictionary>(std::move(dictionary));
    } else if (!value.isNull()) {
        v_ = value;
    }
}

ArchiveValue::Storage ArchiveValue::boxed(std::shared_ptr<Object> object) {
    if (!object) return Storage();
    return Storage(std::in_place_type<std::shared_ptr<Object>>, std::move(object));
}

std::shared_ptr<Object> ArchiveValue::object() const {
    if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
    return nullptr;
}

std::optional<Point> ArchiveValue::point() const {
    if (auto p = std::get_if<Point>(&v_)) return *p;
    return std::nullopt;
}

std::optional<Size> ArchiveValue::size() const {
    if (auto p = std::get_if<Size>(&v_)) return *p;
    return std::nullopt;
}

std::optional<Rect> ArchiveValue::rect() const {
    if (auto p = std::get_if<Rect>(&v_)) return *p;
    return std::nullopt;
}

const ArchiveValue::Array* ArchiveValue::array() const {
    if (auto p = std::get_if<std::shared_ptr<const Array>>(&v_)) return p->get();
    return nullptr;
}

const ArchiveValue::Dictionary* ArchiveValue::dictionary() const {
    if (auto p = std::get_if<std::shared_ptr<const Dictionary>>(&v_)) return p->get();
    return nullptr;
}

const ArchiveValue& ArchiveValue::operator[](std::string_view key) const {
    const Dictionary* d = dictionary();
    if (!d) return noneValue();
    auto it = d->find(key);
    return it == d->end() ? noneValue() : it->second;
}

const ArchiveValue& ArchiveValue::at(std::size_t index) const {
    const Array* a = array();
    return a && index < a->size() ? (*a)[index] : noneValue();
}

std::size_t ArchiveValue::count() const {
    if (const Array* a = array()) return a->size();
    if (const Dictionary* d = dictionary()) return d->size();
    return 0;
}

std::optional<Value> ArchiveValue::toValue() const {
    if (const Value* s = scalar()) return *s;
    if (const Array* a = array()) {
        fnd::Array out;
        out.reserve(a->size());
        for (const ArchiveValue& element : *a) {
            auto plain = element.toValue();
            if (!plain) return std::nullopt;
            out.push_back(std::move(*plain));
        }
        return Value(std::move(out));
    }
    if (const Dictionary* d = dictionary()) {
        fnd::Dictionary out;
        for (const auto& [key, element] : *d) {
            if (element.isNone()) continue; // an entry of none is an absent entry
            auto plain = element.toValue();
            if (!plain) return std::nullopt;
            out.emplace(key, std::move(*plain));
        }
        return Value(std::move(out));
    }
    return std::nullopt;
}

bool ArchiveValue::operator==(const ArchiveValue& other) const {
    if (kind() != other.kind()) return false;
    if (const Array* a = array()) return a == other.array() || *a == *other.array();
    if (const Dictionary* d = dictionary()) return d == other.dictionary() || *d == *other.dictionary();
    return v_ == other.v_;
}

} // namespace fnd
