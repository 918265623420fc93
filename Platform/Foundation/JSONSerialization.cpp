#include "Platform/Foundation/JSONSerialization.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace fnd {

namespace {

using json = nlohmann::json;

// Builds values straight from the parser's events: no intermediate document, and the depth is
// checked before a container is opened.
class ValueBuilder {
public:
    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(json::number_integer_t n) { return add(Value(static_cast<long long>(n))); }
    bool number_unsigned(json::number_unsigned_t n) {
        if (n > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return add(Value(static_cast<double>(n)));
        return add(Value(static_cast<long long>(n)));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return add(Value(d)); }
    bool string(json::string_t& s) { return add(Value(std::move(s))); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Value(Dictionary{})); }
    bool key(json::string_t& k) {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value(Array{})); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<Value> result() { return done_ ? std::optional<Value>(std::move(root_)) : std::nullopt; }

private:
    struct Open {
        Value container;
        std::string key;
    };

    bool add(Value value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            done_ = true;
            return true;
        }
        Open& top = stack_.back();
        if (auto* array = top.container.mutableArray()) array->push_back(std::move(value));
        else top.container.mutableDictionary()->insert_or_assign(std::move(top.key), std::move(value));
        return true;
    }
    bool open(Value container) {
        if (stack_.size() >= kMaxJSONDepth) return false;
        stack_.push_back({std::move(container), {}});
        return true;
    }
    bool close() {
        Value finished = std::move(stack_.back().container);
        stack_.pop_back();
        return add(std::move(finished));
    }

    std::vector<Open> stack_;
    Value root_;
    bool done_ = false;
};

bool toJSON(const Value& value, json& out, std::size_t depth) {
    if (depth > kMaxJSONDepth) return false;
    switch (value.type()) {
    case Value::Type::Null: out = nullptr; return true;
    case Value::Type::Bool: out = value.boolValue(); return true;
    case Value::Type::Integer: out = value.integerValue(); return true;
    case Value::Type::Real:
        if (!std::isfinite(value.doubleValue())) return false;
        out = value.doubleValue();
        return true;
    case Value::Type::String: out = *value.string(); return true;
    case Value::Type::Array: {
        out = json::array();
        auto& elements = out.get_ref<json::array_t&>();
        elements.reserve(value.array()->size());
        for (const Value& element : *value.array()) {
            elements.emplace_back();
            if (!toJSON(element, elements.back(), depth + 1)) return false;
        }
        return true;
    }
    case Value::Type::Dictionary: {
        out = json::object();
        for (const auto& [key, element] : *value.dictionary())
            if (!toJSON(element, out[key], depth + 1)) return false;
        return true;
    }
    case Value::Type::Data:
    case Value::Type::Date: return false;
    }
    return false;
}

} // namespace

std::optional<Value> JSONSerialization::JSONObjectWithData(std::span<const std::uint8_t> bytes) {
    ValueBuilder builder;
    const bool parsed = json::sax_parse(bytes.begin(), bytes.end(), &builder, json::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed) return std::nullopt;
    return builder.result();
}

std::optional<Value> JSONSerialization::JSONObjectWithData(std::string_view text) {
    return JSONObjectWithData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::string> JSONSerialization::stringWithJSONObject(const Value& value) {
    json document;
    if (!toJSON(value, document, 0)) return std::nullopt;
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<Data> JSONSerialization::dataWithJSONObject(const Value& value) {
    auto text = stringWithJSONObject(value);
    if (!text) return std::nullopt;
    return Data(text->begin(), text->end());
}

} // namespace fnd
