#include "Platform/Foundation/URL.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/PathText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace fnd {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool urlIsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return urlIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c) {
    return isAlpha(c) || urlIsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' ||
           c == ',' || c == ';' || c == '=';
}

// Characters that may never stand in an address, whatever the component.
bool isForbidden(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return true;
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

bool allOf(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

bool isSchemeChar(char c) {
    return isAlpha(c) || urlIsDigit(c) || c == '+' || c == '-' || c == '.';
}
bool isRegNameChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == '%';
}
bool isUserInfoChar(char c) {
    return isRegNameChar(c) || c == ':';
}
bool isIPLiteralChar(char c) {
    return isHex(c) || c == ':' || c == '.';
}

// Escapes decode to text; an address whose escapes are not UTF-8 reads as written.
std::string percentDecode(std::string_view s) {
    return text::stringByReplacingPercentEscapes(s).value_or(std::string(s));
}

// Dot-segment removal of a reference's path (the standard's algorithm, on whole segments).
std::string removeDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            auto next = in.find('/', in[0] == '/' ? 1 : 0);
            auto segment = in.substr(0, next);
            out.append(segment);
            in.remove_prefix(segment.size());
        }
    }
    return out;
}

std::string absolutePath(std::string_view path) {
    if (path.starts_with('/')) return std::string(path);
    char buffer[PATH_MAX];
    std::string cwd = getcwd(buffer, sizeof buffer) ? buffer : "/";
    if (path.empty()) return cwd;
    return cwd + (cwd.ends_with('/') ? "" : "/") + std::string(path);
}

} // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isForbidden(text[i])) return std::nullopt;
        if (text[i] == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])))
            return std::nullopt;
    }

    URL url;
    url.text_ = std::string(text);
    std::string_view rest = text;

    auto end = rest.find_first_of(":/?#");
    if (end != std::string_view::npos && rest[end] == ':' && end > 0 && isAlpha(rest[0]) &&
        allOf(rest.substr(0, end), isSchemeChar)) {
        url.scheme_ = std::string(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto mark = rest.find('?'); mark != std::string_view::npos) {
        url.query_ = std::string(rest.substr(mark + 1));
        rest = rest.substr(0, mark);
    }

    if (rest.starts_with("//")) {
        auto slash = rest.find('/', 2);
        std::string_view authority = rest.substr(2, slash == std::string_view::npos ? rest.npos : slash - 2);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        url.hasAuthority_ = true;
        url.authority_ = std::string(authority);

        std::string_view hostPort = authority;
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            if (!allOf(authority.substr(0, at), isUserInfoChar)) return std::nullopt;
            url.userInfo_ = std::string(authority.substr(0, at));
            hostPort = authority.substr(at + 1);
        }
        std::string_view portText;
        bool hasPort = false;
        if (hostPort.starts_with("[")) {
            auto close = hostPort.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            auto literal = hostPort.substr(1, close - 1);
            if (literal.find(':') == std::string_view::npos || !allOf(literal, isIPLiteralChar))
                return std::nullopt;
            url.host_ = std::string(hostPort.substr(0, close + 1));
            auto after = hostPort.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                hasPort = true;
                portText = after.substr(1);
            }
        } else {
            auto colon = hostPort.find(':');
            url.host_ = std::string(hostPort.substr(0, colon));
            if (colon != std::string_view::npos) {
                hasPort = true;
                portText = hostPort.substr(colon + 1);
            }
            if (!allOf(url.host_, isRegNameChar)) return std::nullopt;
        }
        if (hasPort && !portText.empty()) {
            if (!allOf(portText, urlIsDigit) || portText.size() > 5) return std::nullopt;
            int port = std::stoi(std::string(portText));
            if (port > 65535) return std::nullopt;
            url.port_ = port;
        }
    }

    // Brackets belong to an IPv6 host only; the query and fragment may carry them as pages do.
    if (rest.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    // A reference without scheme whose first segment holds ":" would read as a scheme.
    if (url.scheme_.empty() && !url.hasAuthority_ && rest.substr(0, rest.find('/')).find(':') != rest.npos)
        return std::nullopt;
    url.path_ = std::string(rest);
    return url;
}

std::optional<URL> URL::parse(std::string_view text, const URL& base) {
    if (text.empty() && !base.scheme_.empty()) { // the base itself, as a page's empty link means
        URL url = base;
        url.fragment_.reset();
        url.rebuildText();
        return url;
    }
    auto ref = parse(text);
    if (!ref || !ref->scheme_.empty() || base.scheme_.empty()) return ref;

    URL url = *ref;
    url.scheme_ = base.scheme_;
    if (!ref->hasAuthority_) {
        url.hasAuthority_ = base.hasAuthority_;
        url.authority_ = base.authority_;
        url.userInfo_ = base.userInfo_;
        url.host_ = base.host_;
        url.port_ = base.port_;
        if (ref->path_.empty()) {
            url.path_ = base.path_;
            if (!ref->query_) url.query_ = base.query_;
        } else if (ref->path_.starts_with('/')) {
            url.path_ = removeDotSegments(ref->path_);
        } else {
            std::string merged;
            if (base.hasAuthority_ && base.path_.empty()) {
                merged = "/" + ref->path_;
            } else {
                auto slash = base.path_.rfind('/');
                merged = (slash == std::string::npos ? std::string() : base.path_.substr(0, slash + 1)) +
                         ref->path_;
            }
            url.path_ = removeDotSegments(merged);
        }
    } else {
        url.path_ = removeDotSegments(ref->path_);
    }
    url.rebuildText();
    return url;
}

URL URL::fileURLWithPath(std::string_view path) {
    std::string full = absolutePath(path);
    struct stat st {};
    return fileURLWithPath(full, ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string full = absolutePath(path);
    if (isDirectory && !full.ends_with('/')) full.push_back('/');
    // Each component is escaped on its own, so "?", "#" and "%" in names stay part of the path.
    std::string escaped;
    for (std::size_t start = 0; start <= full.size();) {
        auto slash = std::min(full.find('/', start), full.size());
        escaped += text::percentEncodedComponent(std::string_view(full).substr(start, slash - start));
        if (slash < full.size()) escaped.push_back('/');
        start = slash + 1;
    }
    return *parse("file://" + escaped);
}

void URL::rebuildText() {
    text_.clear();
    if (!scheme_.empty()) text_ += scheme_ + ":";
    if (hasAuthority_) text_ += "//" + authority_;
    text_ += path_;
    if (query_) text_ += "?" + *query_;
    if (fragment_) text_ += "#" + *fragment_;
}

std::string URL::host() const {
    if (host_.size() >= 2 && host_.front() == '[') return host_.substr(1, host_.size() - 2);
    return host_;
}

std::string URL::user() const {
    return percentDecode(std::string_view(userInfo_).substr(0, userInfo_.find(':')));
}

std::string URL::password() const {
    auto colon = userInfo_.find(':');
    return colon == std::string::npos ? std::string()
                                      : percentDecode(std::string_view(userInfo_).substr(colon + 1));
}

std::string URL::path() const {
    std::string p = percentDecode(path_);
    while (p.size() > 1 && p.ends_with('/'))
        p.pop_back();
    return p;
}

bool URL::isFileURL() const {
    return scheme_.size() == 4 && (scheme_[0] | 0x20) == 'f' && (scheme_[1] | 0x20) == 'i' &&
           (scheme_[2] | 0x20) == 'l' && (scheme_[3] | 0x20) == 'e';
}

std::string URL::lastPathComponent() const {
    return text::lastPathComponent(path());
}

std::string URL::pathExtension() const {
    return text::pathExtension(path());
}

std::vector<std::string> URL::pathComponents() const {
    return text::pathComponents(path());
}

std::vector<URLQueryItem> URL::queryItems() const {
    std::vector<URLQueryItem> items;
    if (!query_) return items;
    std::string_view q = *query_;
    while (!q.empty()) {
        auto amp = q.find('&');
        auto piece = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        if (eq == std::string_view::npos)
            items.push_back({percentDecode(piece), std::nullopt});
        else
            items.push_back({percentDecode(piece.substr(0, eq)), percentDecode(piece.substr(eq + 1))});
    }
    return items;
}

std::string URL::queryString(const std::vector<URLQueryItem>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out.push_back('&');
        out += text::percentEncodedComponent(item.name);
        if (item.value) out += "=" + text::percentEncodedComponent(*item.value);
    }
    return out;
}

URL URL::withQueryItems(const std::vector<URLQueryItem>& items) const {
    URL url = *this;
    url.query_ = items.empty() ? std::nullopt : std::optional<std::string>(queryString(items));
    url.rebuildText();
    return url;
}

} // namespace fnd
