#pragma once
// An address: scheme, authority (user, password, host, port), path, query and fragment, kept as
// the text it was made from. Parsing refuses text that may not stand in an address (blanks,
// control and non-ASCII characters, " < > \ ^ ` { | }, a "%" without two hexadecimal digits, a
// malformed authority); it accepts relative references, which have no scheme. A plain value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value; // none for a bare "name" without "="
    bool operator==(const URLQueryItem&) const = default;
};

class URL {
public:
    // The text as an absolute address or a relative reference; none when it is refused.
    static std::optional<URL> parse(std::string_view text);
    // The text resolved against `base` as a reference (dot segments removed, the base's query kept
    // for an empty reference). The result is absolute; the base is not kept.
    static std::optional<URL> parse(std::string_view text, const URL& base);
    // A file address for a path; a relative path is taken from the current directory. The first
    // form asks the disk whether the path is a directory (which ends the address with "/").
    static URL fileURLWithPath(std::string_view path);
    static URL fileURLWithPath(std::string_view path, bool isDirectory);

    const std::string& absoluteString() const { return text_; }
    // Components as written ("" when absent), except where noted.
    const std::string& scheme() const { return scheme_; }
    std::string host() const; // without the brackets of an IPv6 literal
    std::optional<int> port() const { return port_; }
    std::string user() const;     // percent-decoded
    std::string password() const; // percent-decoded
    const std::string& percentEncodedPath() const { return path_; }
    // The path percent-decoded, without a trailing "/" (except for the root "/").
    std::string path() const;
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }
    bool hasAuthority() const { return hasAuthority_; }

    bool isFileURL() const; // scheme "file", in any letter case
    // Path helpers on path(): "/a/b.tar.gz" → "b.tar.gz", "gz", {"/", "a", "b.tar.gz"}.
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    std::vector<std::string> pathComponents() const;

    // The query split at "&" and "=", names and values percent-decoded ("+" stays "+").
    std::vector<URLQueryItem> queryItems() const;
    // Query text for items: names and values are escaped as components (only letters, digits and
    // "-._~" pass), so nothing in them can change the split.
    static std::string queryString(const std::vector<URLQueryItem>& items);
    // This address with its query replaced by the items (no query when there are none).
    URL withQueryItems(const std::vector<URLQueryItem>& items) const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    URL() = default;
    void rebuildText();

    std::string text_;
    std::string scheme_;
    bool hasAuthority_ = false;
    std::string authority_; // as written
    std::string userInfo_;  // as written, without "@"
    std::string host_;      // as written, with brackets for IPv6
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

} // namespace fnd
