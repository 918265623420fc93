#include "External/Pellomar/PellomarData/HTTPRequest.h"

#include "support/HTTPTestServer.h"
#include "support/RawHTTPServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using Request = testsupport::RawHTTPServer::Request;
using Response = testsupport::RawHTTPServer::Response;

constexpr const char* kMultipart = "multipart/form-data; boundary=0xKhTmLbOuNdArY";

std::string text(const std::optional<fnd::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

// A server that answers every request with `answer` and keeps what arrived.
class Capture {
public:
    explicit Capture(Response answer = {200, {{"X-Reply", "yes"}}, "reply"})
        : answer_(std::move(answer)), server_([this](const Request& request) {
              std::lock_guard guard(lock_);
              seen_.push_back(request);
              return answer_;
          }) {}
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    std::vector<Request> requests() {
        std::lock_guard guard(lock_);
        return seen_;
    }

private:
    std::mutex lock_;
    std::vector<Request> seen_;
    Response answer_;
    testsupport::RawHTTPServer server_;
};

} // namespace

TEST(HTTPRequest, SubmitJoinsTheSessionAndSendsByMethod) {
    struct Case {
        std::string path;
        std::optional<std::string> session;
        std::int32_t method;
        std::optional<std::string> postData;
        std::string target, sentMethod, body;
    };
    const std::string xml = "<Pellomar>\n\t\t<resolution width=\"4\" height=\"4\"/>\n</Pellomar>\n";
    const Case cases[] = {
        {"/video/files/a?SubItems=1", "S-1", 1, {}, "/video/files/a?SubItems=1&SessionID=S-1", "GET", ""},
        {"/video/files/a", "S-1", 7, {}, "/video/files/a?SessionID=S-1", "GET", ""},
        {"/video/thumbnails/a.mkv", "S-1", 0, xml, "/video/thumbnails/a.mkv?SessionID=S-1", "POST", xml},
        // Before any session there is no query at all.
        {"/video/files/", std::nullopt, 1, {}, "/video/files/", "GET", ""},
        {"/video/stop", std::nullopt, 0, {}, "/video/stop", "POST", ""},
        // A session text cannot add keys or cut the address.
        {"/video/files/", "a&b c#", 1, {}, "/video/files/?SessionID=a%26b%20c%23", "GET", ""},
    };
    Capture server;
    for (const Case& c : cases) {
        HTTPRequest request;
        request.setURL(server.base() + c.path);
        request.setSessionID(c.session);
        request.setMethod(c.method);
        request.setPostData(c.postData);
        EXPECT_EQ(text(request.submit()), "reply") << c.path;
        // The stored address now carries the session: a caller that resubmits puts it back first.
        EXPECT_EQ(request.url(), server.base() + c.target);
        const Request sent = server.requests().back();
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.method, c.sentMethod);
        EXPECT_EQ(sent.body, c.body);
        // Every POST says multipart, even over a plain XML body; a GET says nothing.
        EXPECT_EQ(sent.headers.count("content-type") ? sent.headers.at("content-type") : "",
                  c.sentMethod == "POST" ? kMultipart : "");
        EXPECT_EQ(request.responseHeaders().value("X-Reply").value_or(""), c.sentMethod == "POST" ? "yes" : "")
            << "headers are kept for a POST only";
    }
}

TEST(HTTPRequest, AnErrorStatusStillAnswersItsBodyAndAnEmptyReplyItsHeaders) {
    Capture failing({500, {{"X-Why", "broken"}}, "<Pellomar><ErrorMsg>no</ErrorMsg></Pellomar>"});
    HTTPRequest request;
    request.setURL(failing.base() + "/video/play/x");
    EXPECT_EQ(text(request.postString("<Pellomar/>")), "<Pellomar><ErrorMsg>no</ErrorMsg></Pellomar>");
    EXPECT_FALSE(request.error());
    EXPECT_EQ(request.responseHeaders().value("x-why"), "broken");

    Capture empty({200, {{"X-Empty", "1"}}, ""});
    HTTPRequest post;
    post.setURL(empty.base() + "/video/stop");
    auto body = post.submit();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->empty());
    EXPECT_EQ(post.responseHeaders().value("X-Empty"), "1");
}

TEST(HTTPRequest, FormFieldsAreFramedWithTheFixedBoundary) {
    struct Case {
        HTTPRequest::Params params;
        std::string body;
    };
    const Case cases[] = {
        {{}, "--0xKhTmLbOuNdArY\r\n"},
        {{{"name", std::string("Ann")}},
         "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAnn\r\n--0xKhTmLbOuNdArY--\r\n"},
        {{{"a", std::string("1")}, {"fileupload", fnd::Data{0, 1, 2}}},
         std::string("--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                     "--0xKhTmLbOuNdArY\r\n"
                     "Content-Disposition: form-data; name=\"fileupload\"; filename=\"\"\r\n"
                     "Content-Type: application/octet-stream\r\n\r\n") +
             std::string("\0\1\2", 3) + "\r\n--0xKhTmLbOuNdArY--\r\n"},
    };
    Capture server;
    for (const Case& c : cases) {
        HTTPRequest request;
        request.setURL(server.base() + "/form");
        request.post(c.params);
        EXPECT_EQ(server.requests().back().body, c.body);
        EXPECT_EQ(server.requests().back().headers.at("content-type"), kMultipart);
    }
}

TEST(HTTPRequest, CredentialsGoIntoTheAddressOnlyWhenBothAreSet) {
    struct Case {
        std::optional<std::string> user, password;
        std::string address;
    };
    const Case cases[] = {
        {"ann@home", "p w", "http://ann%40home:p%20w@host:8683/find/x"},
        {"ann", std::nullopt, "http://host:8683/find/x"},
        {std::nullopt, "secret", "http://host:8683/find/x"},
    };
    for (const Case& c : cases) {
        HTTPRequest request;
        request.setURL("http://host:8683/find/x");
        request.setUsername(c.user);
        request.setPassword(c.password);
        EXPECT_EQ(request.requestURL(), c.address);
    }
}

TEST(HTTPRequest, TransportFailuresAnswerNoneWithTheError) {
    // Nothing listens.
    HTTPRequest refused;
    refused.setURL("http://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort()) + "/x");
    EXPECT_FALSE(refused.postString("<Pellomar/>"));
    ASSERT_TRUE(refused.error());
    EXPECT_EQ(refused.error()->code, fnd::URLError::CannotConnectToHost);
    EXPECT_TRUE(refused.responseHeaders().empty());

    // A reply over the bound (64 MiB, lowered here) is refused rather than kept: the server
    // streams one without end.
    static_assert(HTTPRequest::kMaximumReplyBytes == 64 * 1024 * 1024);
    HTTPRequest::setMaximumReplyBytesForTesting(1024 * 1024);
    testsupport::HTTPTestServer huge;
    huge.server().set_write_timeout(300); // the client decides when it has had enough
    huge.server().Get("/video/files/", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/xml", [](std::size_t, httplib::DataSink& sink) {
            static const std::string block(256 * 1024, ' ');
            return sink.write(block.data(), block.size());
        });
    });
    huge.start();
    HTTPRequest big;
    big.setURL(huge.url("/video/files/"));
    big.setMethod(1);
    EXPECT_FALSE(big.submit());
    HTTPRequest::setMaximumReplyBytesForTesting(0);
    ASSERT_TRUE(big.error());
    EXPECT_EQ(big.error()->code, fnd::URLError::DataLengthExceedsMaximum);

    // A server that holds its reply past the (shortened) time-out.
    testsupport::Gate release;
    testsupport::RawHTTPServer holding([&](const Request&) {
        release.wait();
        return Response{200, {}, "late"};
    });
    HTTPRequest::setTimeoutForTesting(0.3);
    HTTPRequest held;
    held.setURL("http://127.0.0.1:" + std::to_string(holding.port()) + "/video/files/");
    held.setMethod(1);
    EXPECT_FALSE(held.submit());
    HTTPRequest::setTimeoutForTesting(0);
    release.open();
    ASSERT_TRUE(held.error());
    EXPECT_EQ(held.error()->code, fnd::URLError::TimedOut);

    // The next GET starts without the last error.
    held.setURL(huge.url("/"));
    huge.stop();
    EXPECT_FALSE(held.get());
    EXPECT_NE(held.error()->code, fnd::URLError::TimedOut);
}
