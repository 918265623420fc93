#pragma once
// The name of an operation as text: "reload", "setTitleColor:forState:". A small value used where
// an operation is chosen at run time (target/action pairs, setters named by theme files, delayed
// calls cancelled by selector); the operation itself is found through fnd::ClassRegistry.

#include <compare>
#include <functional>
#include <string>
#include <string_view>

namespace fnd {

class Selector {
public:
    Selector() = default;
    Selector(std::string name) : name_(std::move(name)) {}
    Selector(std::string_view name) : name_(name) {}
    Selector(const char* name) : name_(name ? name : "") {}

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }
    // The number of arguments the selector takes: one per ':' ("setTitle:forState:" takes two).
    int argumentCount() const;

    operator std::string_view() const { return name_; }

    bool operator==(const Selector&) const = default;
    auto operator<=>(const Selector&) const = default;

private:
    std::string name_;
};

} // namespace fnd

template <> struct std::hash<fnd::Selector> {
    std::size_t operator()(const fnd::Selector& s) const noexcept {
        return std::hash<std::string>{}(s.name());
    }
};
