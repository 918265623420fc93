#include "Platform/Services/S3Signer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published examples of the storage service's signing documentation: their keys, region and
// time, and the signatures it prints for them.
const svc::S3Credentials kExampleCredentials{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};
const fnd::Date kExampleTime = fnd::Date::fromUnix(1369353600); // 2013-05-24 00:00:00 UTC
constexpr const char* kHost = "examplebucket.s3.amazonaws.com";

std::string headerValue(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name) {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return {};
}

} // namespace

TEST(S3Signer, HeaderSignaturesEqualThePublishedExamples) {
    const svc::S3Signer signer(kExampleCredentials, "us-east-1");
    const struct {
        const char* name;
        svc::S3SignedRequest request;
        const char* signedHeaders;
        const char* signature;
    } cases[] = {
        {"GET object with a range",
         {"GET", kHost, "/test.txt", {}, {{"Range", "bytes=0-9"}}, svc::S3Signer::kEmptyPayloadHash},
         "host;range;x-amz-content-sha256;x-amz-date",
         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        {"PUT object: an escaped key, a Date header and a signed body",
         {"PUT",
          kHost,
          "/test$file.text",
          {},
          {{"Date", "Fri, 24 May 2013 00:00:00 GMT"}, {"x-amz-storage-class", "REDUCED_REDUNDANCY"}},
          "44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072"},
         "date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
         "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
        {"GET a bucket's sub-resource: a query name without a value",
         {"GET", kHost, "/", {{"lifecycle", ""}}, {}, svc::S3Signer::kEmptyPayloadHash},
         "host;x-amz-content-sha256;x-amz-date",
         "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"},
        {"GET a listing: query parameters sorted by name",
         {"GET", kHost, "/", {{"prefix", "J"}, {"max-keys", "2"}}, {}, svc::S3Signer::kEmptyPayloadHash},
         "host;x-amz-content-sha256;x-amz-date",
         "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
    };
    for (const auto& c : cases) {
        const auto headers = signer.signHeaders(c.request, kExampleTime);
        EXPECT_EQ(headerValue(headers, "x-amz-date"), "20130524T000000Z") << c.name;
        EXPECT_EQ(headerValue(headers, "Authorization"),
                  std::string("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
                              "SignedHeaders=") +
                      c.signedHeaders + ",Signature=" + c.signature)
            << c.name;
        EXPECT_TRUE(headerValue(headers, "x-amz-security-token").empty()) << c.name;
    }
}

TEST(S3Signer, PresignedQueryEqualsThePublishedExample) {
    const svc::S3Signer signer(kExampleCredentials, "us-east-1");
    const svc::S3SignedRequest request{"GET", kHost, "/test.txt", {}, {}, svc::S3Signer::kUnsignedPayload};
    EXPECT_EQ(signer.presignedQuery(request, kExampleTime, 86400),
              "X-Amz-Algorithm=AWS4-HMAC-SHA256"
              "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
              "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
              "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST(S3Signer, SessionTokenIsSignedInBothForms) {
    const svc::S3Signer plain(kExampleCredentials, "us-east-1");
    auto withToken = kExampleCredentials;
    withToken.sessionToken = "FQoG/token+with=odd chars";
    const svc::S3Signer signer(withToken, "us-east-1");
    const svc::S3SignedRequest request{"GET", kHost, "/test.txt", {}, {}, svc::S3Signer::kEmptyPayloadHash};

    const auto headers = signer.signHeaders(request, kExampleTime);
    EXPECT_EQ(headerValue(headers, "x-amz-security-token"), withToken.sessionToken);
    EXPECT_NE(headerValue(headers, "Authorization").find("SignedHeaders=host;x-amz-content-sha256;x-amz-date;"
                                                         "x-amz-security-token,"),
              std::string::npos);
    EXPECT_NE(headerValue(headers, "Authorization"), headerValue(plain.signHeaders(request, kExampleTime), "Authorization"));

    const std::string query = signer.presignedQuery(request, kExampleTime, 3600);
    EXPECT_NE(query.find("&X-Amz-Security-Token=FQoG%2Ftoken%2Bwith%3Dodd%20chars&X-Amz-SignedHeaders=host"),
              std::string::npos)
        << query;
}

TEST(S3Signer, KeysAreEscapedByteByByteExceptUnreservedAndSlash) {
    const struct {
        const char* key;
        const char* path;
    } cases[] = {
        {"/a b/c+d~e_f.g-h", "/a%20b/c%2Bd~e_f.g-h"},
        {"/Grüße/東京.jpg", "/Gr%C3%BC%C3%9Fe/%E6%9D%B1%E4%BA%AC.jpg"},
        {"/100%/a=b&c", "/100%25/a%3Db%26c"},
    };
    for (const auto& c : cases) EXPECT_EQ(svc::S3Signer::uriEncode(c.key, true), c.path);
    EXPECT_EQ(svc::S3Signer::uriEncode("a/b", false), "a%2Fb");
}
