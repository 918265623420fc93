#include "Platform/Foundation/PathText.h"

namespace fnd::text {

namespace {

// The path without trailing slashes; the root keeps its one slash.
std::string_view withoutTrailingSlashes(std::string_view path) {
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return path.empty() ? path : path.substr(0, 1);
    return path.substr(0, end + 1);
}

// Whether collapsedSlashes would change the path: most paths have nothing to collapse.
bool needsCollapsing(std::string_view path) {
    return path.find("//") != std::string_view::npos || (path.size() > 1 && path.back() == '/');
}

// Repeated slashes collapsed and a trailing slash dropped (the root stays "/").
std::string collapsedSlashes(std::string_view path) {
    if (!needsCollapsing(path)) return std::string(path);
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// Offset of the "." that starts the extension of `path` (already without trailing slashes),
// or npos.
std::size_t extensionDot(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::size_t componentStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= componentStart) return std::string_view::npos;
    return dot;
}

} // namespace

std::string lastPathComponent(std::string_view path) {
    std::string_view trimmed = withoutTrailingSlashes(path);
    if (trimmed == "/") return "/";
    std::size_t slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    std::string_view trimmed = withoutTrailingSlashes(path);
    std::size_t dot = extensionDot(trimmed);
    return dot == std::string_view::npos ? std::string() : std::string(trimmed.substr(dot + 1));
}

std::string stringByDeletingLastPathComponent(std::string_view path) {
    std::string_view trimmed = withoutTrailingSlashes(path);
    if (trimmed == "/") return "/";
    std::size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) return "";
    std::string_view head = withoutTrailingSlashes(trimmed.substr(0, slash + 1));
    return collapsedSlashes(head);
}

std::string stringByDeletingPathExtension(std::string_view path) {
    std::string_view trimmed = withoutTrailingSlashes(path);
    std::size_t dot = extensionDot(trimmed);
    return std::string(dot == std::string_view::npos ? trimmed : trimmed.substr(0, dot));
}

std::string stringByAppendingPathComponent(std::string_view path, std::string_view component) {
    if (path.empty()) return collapsedSlashes(component);
    std::string joined;
    joined.reserve(path.size() + 1 + component.size());
    joined += path;
    joined += '/';
    joined += component;
    return needsCollapsing(joined) ? collapsedSlashes(joined) : joined;
}

std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension) {
    std::string_view trimmed = withoutTrailingSlashes(path);
    if (trimmed.empty() || trimmed == "/" || extension.find('/') != std::string_view::npos)
        return std::string(path);
    std::string out(trimmed);
    out += '.';
    out += extension;
    return out;
}

std::vector<std::string> pathComponents(std::string_view path) {
    std::vector<std::string> components;
    if (path.empty()) return components;
    if (path.front() == '/') components.emplace_back("/");
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t start = path.find_first_not_of('/', pos);
        if (start == std::string_view::npos) break;
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        components.emplace_back(path.substr(start, end - start));
        pos = end;
    }
    if (path.size() > 1 && path.back() == '/' && path.find_first_not_of('/') != std::string_view::npos)
        components.emplace_back("/");
    return components;
}

std::string stringByStandardizingPath(std::string_view path) {
    if (path.empty()) return "";
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> kept;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t start = path.find_first_not_of('/', pos);
        if (start == std::string_view::npos) break;
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(start, end - start);
        pos = end;
        if (component == ".") continue;
        if (component == ".." && absolute) {
            // Above the root there is nothing to climb to: "/.." is "/".
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(component);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    if (out.empty() && !absolute) return ".";
    return out;
}

} // namespace fnd::text
