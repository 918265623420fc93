#pragma once
// HTTP header fields in the order they were set, looked up by name in any letter case. Setting a
// name again replaces its value; adding joins values of one name with ", " as HTTP allows.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnd {

class HTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != fields_.end(); }
    void set(std::string_view name, std::string_view value);
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    // Names as first written.
    const std::vector<Field>& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field>::const_iterator find(std::string_view name) const;
    std::vector<Field>::iterator find(std::string_view name);

    std::vector<Field> fields_;
};

} // namespace fnd
