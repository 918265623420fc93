#include "Platform/Foundation/HTTPURLResponse.h"
#include "Platform/Foundation/URLError.h"
#include "Platform/Foundation/URLRequest.h"

#include <gtest/gtest.h>

using fnd::HTTPHeaderFields;
using fnd::HTTPURLResponse;
using fnd::URL;

namespace {

HTTPURLResponse responseFor(const char* address, std::vector<std::pair<const char*, const char*>> fields) {
    HTTPHeaderFields headers;
    for (auto [name, value] : fields)
        headers.add(name, value);
    return HTTPURLResponse(*URL::parse(address), 200, headers, -1);
}

TEST(HTTPURLResponseTest, HeaderFieldsIgnoreLetterCaseAndKeepOrder) {
    HTTPHeaderFields fields;
    fields.set("Content-Type", "text/plain");
    fields.add("set-cookie", "a=1");
    fields.add("Set-Cookie", "b=2");
    fields.set("CONTENT-TYPE", "text/html");
    EXPECT_EQ(fields.value("content-type"), "text/html");
    EXPECT_EQ(fields.value("SET-COOKIE"), "a=1, b=2");
    EXPECT_FALSE(fields.value("Content-Length").has_value());
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields.fields()[0].first, "Content-Type"); // the name as first written
    fields.remove("content-TYPE");
    EXPECT_FALSE(fields.contains("Content-Type"));
    EXPECT_EQ(fields.size(), 1u);

    auto response = responseFor("http://h/x", {{"X-Thing", "1"}});
    EXPECT_EQ(response.valueForHTTPHeaderField("x-thing"), "1");
    EXPECT_EQ(response.statusCode(), 200);
}

TEST(HTTPURLResponseTest, MIMETypeAndTextEncodingFromContentType) {
    struct {
        const char* address;
        const char* contentType; // nullptr: none sent
        const char* mime;
        std::optional<std::string> encoding;
    } cases[] = {
        {"http://h/a", "text/HTML; charset=UTF-8", "text/html", "UTF-8"},
        {"http://h/a", "application/json;charset=\"iso-8859-1\"", "application/json", "iso-8859-1"},
        {"http://h/a", " video/mp4 ", "video/mp4", std::nullopt},
        {"http://h/movie.MOV", nullptr, "video/quicktime", std::nullopt},
        {"http://h/page.htm?x", nullptr, "text/html", std::nullopt},
        {"http://h/blob", nullptr, "application/octet-stream", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType ? c.contentType : c.address);
        auto response = c.contentType ? responseFor(c.address, {{"Content-Type", c.contentType}})
                                      : responseFor(c.address, {});
        EXPECT_EQ(response.MIMEType(), c.mime);
        EXPECT_EQ(response.textEncodingName(), c.encoding);
    }
}

TEST(HTTPURLResponseTest, SuggestedFilenameIsNeverAPath) {
    struct {
        const char* address;
        const char* disposition; // nullptr: none sent
        const char* expected;
    } cases[] = {
        {"http://h/dl?id=3", "attachment; filename=\"Holiday Clip.mp4\"", "Holiday Clip.mp4"},
        {"http://h/dl", "attachment; filename=plain.jpg", "plain.jpg"},
        {"http://h/dl", "attachment; filename=\"say \\\"hi\\\".txt\"", "say \"hi\".txt"},
        {"http://h/dl", "attachment; filename=\"fallback.txt\"; filename*=UTF-8''caf%C3%A9%201.txt",
         "caf\xc3\xa9 1.txt"},
        {"http://h/dl", "attachment; filename*=iso-8859-1'en'na%EFve.txt", "na\xc3\xafve.txt"},
        {"http://h/dl", "attachment; filename=\"../../etc/passwd\"", "passwd"},
        {"http://h/dl", "attachment; filename=\"..\\\\..\\\\boot.ini\"", "boot.ini"},
        {"http://h/dir/real.zip", "attachment; filename=\"..\"", "real.zip"},
        {"http://h/dir/real.zip", "inline", "real.zip"},
        {"http://h/videos/clip%20one.m4v?token=1", nullptr, "clip one.m4v"},
        {"http://h/", nullptr, "Unknown"},
        {"http://h", nullptr, "Unknown"},
        {"http://h/a/..", nullptr, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disposition ? c.disposition : c.address);
        auto response = c.disposition ? responseFor(c.address, {{"Content-Disposition", c.disposition}})
                                      : responseFor(c.address, {});
        EXPECT_EQ(response.suggestedFilename(), c.expected);
    }
}

TEST(HTTPURLResponseTest, RequestDefaultsAndBodies) {
    fnd::URLRequest request(URL::parse("http://h/upload"));
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_EQ(request.timeoutInterval(), 60.0);
    EXPECT_EQ(request.cachePolicy(), fnd::URLRequest::CachePolicy::UseProtocolCachePolicy);
    EXPECT_FALSE(request.hasBody());

    request.setValue("bytes=10-", "Range");
    request.addValue("x", "range");
    EXPECT_EQ(request.valueForHTTPHeaderField("RANGE"), "bytes=10-, x");

    request.setHTTPBody({1, 2, 3});
    EXPECT_TRUE(request.hasBody());
    request.setHTTPBodyFile("/tmp/part", 100, 50);
    EXPECT_TRUE(request.httpBody().empty()); // one body at a time
    EXPECT_EQ(request.bodyFileOffset(), 100);
    request.setHTTPBodyStream([](std::uint8_t*, std::size_t) { return std::optional<std::size_t>(0); });
    EXPECT_TRUE(request.bodyFilePath().empty());
    EXPECT_EQ(request.bodyStreamLength(), -1);

    EXPECT_FALSE(fnd::URLRequest().url().has_value());
    fnd::URLError error;
    error.code = fnd::URLError::TimedOut;
    EXPECT_EQ(error.domain, fnd::URLErrorDomain);
    EXPECT_EQ(error.localizedDescription(), "The request timed out.");
}

} // namespace
