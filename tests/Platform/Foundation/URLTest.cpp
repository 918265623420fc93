#include "Platform/Foundation/URL.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using fnd::URL;
using fnd::URLQueryItem;

namespace {

struct ParseCase {
    const char* text;
    const char* scheme;
    const char* host;
    std::optional<int> port;
    const char* path; // decoded, as path() answers
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

TEST(URLTest, ParsesComponentsOfAcceptedAddresses) {
    const ParseCase cases[] = {
        {"http://example.org", "http", "example.org", {}, "", {}, {}},
        {"http://example.org/", "http", "example.org", {}, "/", {}, {}},
        {"https://example.org:8443/a/b/?x=1&y#top", "https", "example.org", 8443, "/a/b", "x=1&y", "top"},
        {"http://user:pw@host.test:80/p", "http", "host.test", 80, "/p", {}, {}},
        {"http://[::1]:9000/v", "http", "::1", 9000, "/v", {}, {}},
        {"http://[2001:db8::7]/", "http", "2001:db8::7", {}, "/", {}, {}},
        {"http://host:/empty-port", "http", "host", {}, "/empty-port", {}, {}},
        {"http://h/a%20b/c%2Fd.mp4", "http", "h", {}, "/a b/c/d.mp4", {}, {}},
        {"http://h/?", "http", "h", {}, "/", "", {}},
        {"http://h/#", "http", "h", {}, "/", {}, ""},
        {"http://h/p?q=[1]#a#openfvpu", "http", "h", {}, "/p", "q=[1]", "a#openfvpu"},
        {"HTTP://Host.Example/X", "HTTP", "Host.Example", {}, "/X", {}, {}},
        {"file:///tmp/a%20b.txt", "file", "", {}, "/tmp/a b.txt", {}, {}},
        {"mailto:someone@example.org", "mailto", "", {}, "someone@example.org", {}, {}},
        {"about:blank", "about", "", {}, "blank", {}, {}},
        {"localhost:8080", "localhost", "", {}, "8080", {}, {}},
        {"www.example.org", "", "", {}, "www.example.org", {}, {}},
        {"../up/one?k=v", "", "", {}, "../up/one", "k=v", {}},
        {"//other.test/x", "", "other.test", {}, "/x", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
    }
}

TEST(URLTest, RefusesTextThatIsNoAddress) {
    const char* refused[] = {
        "",
        "http://example.org/a b",         // blank
        " http://example.org/",           // leading blank
        "http://example.org/\t",          // control character
        "http://example.org/caf\xc3\xa9", // non-ASCII
        "http://example.org/<x>",
        "http://example.org/a\"b",
        "http://example.org/a{b}",
        "http://example.org/a|b",
        "http://example.org/a\\b",
        "http://example.org/a^b",
        "http://example.org/a`b",
        "http://example.org/100%", // "%" without two hex digits
        "http://example.org/%zz",
        "http://example.org:80x/",   // port not a number
        "http://example.org:65536/", // port out of range
        "http://[::1/",              // unclosed IPv6 literal
        "http://[example]/",         // not an IP literal
        "http://[::1]x/",
        "http://exa_mple.org@@x/", // "@" inside user info
        "http://h/a[1]",           // brackets in the path
        "1http:foo",               // first segment with ":" that is no scheme
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(URL::parse(text).has_value());
    }
}

TEST(URLTest, UserPasswordAndPathHelpers) {
    auto url = URL::parse("ftp://jo%40home:s%3Acret@h/dir/archive.tar.gz");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->user(), "jo@home");
    EXPECT_EQ(url->password(), "s:cret");
    EXPECT_EQ(url->lastPathComponent(), "archive.tar.gz");
    EXPECT_EQ(url->pathExtension(), "gz");
    EXPECT_EQ(url->pathComponents(), (std::vector<std::string>{"/", "dir", "archive.tar.gz"}));
    EXPECT_FALSE(url->isFileURL());

    struct {
        const char* text;
        const char* last;
        const char* extension;
    } paths[] = {
        {"http://h", "", ""},
        {"http://h/", "/", ""},
        {"http://h/dir/", "dir", ""},
        {"http://h/.hidden", ".hidden", ""},
        {"http://h/name.", "name.", ""},
        {"http://h/v.MP4?x=y.txt", "v.MP4", "MP4"},
        {"http://h/a%20b.mov", "a b.mov", "mov"},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.text);
        auto u = URL::parse(p.text);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->lastPathComponent(), p.last);
        EXPECT_EQ(u->pathExtension(), p.extension);
    }
}

TEST(URLTest, ResolvesReferencesAgainstABase) {
    // The standard's reference table for the base "http://a/b/c/d;p?q", plus the cases pages use.
    auto base = URL::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"https://other.test/x", "https://other.test/x"},
    };
    for (const auto& [ref, expected] : cases) {
        SCOPED_TRACE(ref);
        auto url = URL::parse(ref, *base);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), expected);
    }

    auto bare = URL::parse("http://host.test");
    ASSERT_TRUE(bare);
    EXPECT_EQ(URL::parse("page.html", *bare)->absoluteString(), "http://host.test/page.html");
    auto withFragment = URL::parse("http://h/p?q#old");
    EXPECT_EQ(URL::parse("", *withFragment)->absoluteString(), "http://h/p?q");
    EXPECT_FALSE(URL::parse("a b", *base).has_value());
    // The resolved address is whole again: its parts read as those of a parsed one.
    auto resolved = URL::parse("../img/x.png?s=1", *URL::parse("https://u@h:81/a/b/c.html"));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->absoluteString(), "https://u@h:81/a/img/x.png?s=1");
    EXPECT_EQ(resolved->host(), "h");
    EXPECT_EQ(resolved->port(), 81);
    EXPECT_EQ(resolved->user(), "u");
    EXPECT_EQ(resolved->pathExtension(), "png");
}

TEST(URLTest, FileURLsFromPaths) {
    testsupport::TempDir dir;
    auto folder = dir.path() / "My Folder";
    std::filesystem::create_directory(folder);

    auto file = URL::fileURLWithPath("/tmp/a b/c#1?.txt", false);
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/c%231%3F.txt");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/a b/c#1?.txt");
    EXPECT_EQ(file.lastPathComponent(), "c#1?.txt");
    EXPECT_EQ(file.pathExtension(), "txt");
    EXPECT_FALSE(file.query().has_value());

    auto utf8 = URL::fileURLWithPath("/v/caf\xc3\xa9.jpg", false);
    EXPECT_EQ(utf8.absoluteString(), "file:///v/caf%C3%A9.jpg");
    EXPECT_EQ(utf8.path(), "/v/caf\xc3\xa9.jpg");

    // The disk decides whether the address names a directory.
    auto onDisk = URL::fileURLWithPath(folder.string());
    EXPECT_TRUE(onDisk.absoluteString().ends_with("/My%20Folder/"));
    EXPECT_EQ(onDisk.path(), folder.string());
    EXPECT_EQ(URL::fileURLWithPath("/no/such/dir", true).absoluteString(), "file:///no/such/dir/");

    auto relative = URL::fileURLWithPath("rel/x.txt", false);
    EXPECT_EQ(relative.path(), (std::filesystem::current_path() / "rel/x.txt").string());
}

TEST(URLTest, QueryItemsReadAndWrite) {
    auto url = URL::parse("http://h/s?q=a%20b&flag&x=1=2&&plus=a+b&empty=");
    ASSERT_TRUE(url);
    std::vector<URLQueryItem> expected = {
        {"q", "a b"}, {"flag", std::nullopt}, {"x", "1=2"}, {"plus", "a+b"}, {"empty", ""}};
    EXPECT_EQ(url->queryItems(), expected);

    std::vector<URLQueryItem> items = {
        {"uploadId", "a&b=c+d#e%f g"}, {"partNumber", "3"}, {"bare", std::nullopt}, {"path", "/x/y?z"}};
    auto built = URL::parse("https://s3.test/bucket/key?old=1#frag")->withQueryItems(items);
    EXPECT_EQ(built.absoluteString(),
              "https://s3.test/bucket/"
              "key?uploadId=a%26b%3Dc%2Bd%23e%25f%20g&partNumber=3&bare&path=%2Fx%2Fy%3Fz#frag");
    EXPECT_EQ(built.queryItems(), items); // what is written reads back unchanged
    EXPECT_EQ(URL::parse(built.absoluteString()), built);
    EXPECT_EQ(built.withQueryItems({}).absoluteString(), "https://s3.test/bucket/key#frag");
}

} // namespace
