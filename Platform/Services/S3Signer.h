#pragma once
// Request signing for object storage (signature version 4): the Authorization header of a request
// and the query of a pre-signed address. One canonical form serves both, so a pre-signed GET and
// a signed request for the same object differ only where the scheme says they must.
//
// Pure functions of their arguments; thread-safe. Keys and values are given unescaped: the path
// is escaped here (each byte but the unreserved ones and "/"), and so are query names and values.

#include "Platform/Foundation/Date.h"

#include <string>
#include <utility>
#include <vector>

namespace svc {

struct S3Credentials {
    std::string accessKey;
    std::string secretKey;
    std::string sessionToken; // empty without temporary credentials
};

struct S3SignedRequest {
    std::string method;
    std::string host;  // the Host header's value, with ":port" when not the scheme's default
    std::string path;  // unescaped, starting with "/"
    std::vector<std::pair<std::string, std::string>> query;   // unescaped
    std::vector<std::pair<std::string, std::string>> headers; // all signed; Host is added
    std::string payloadHash; // hex SHA-256 of the body, or "UNSIGNED-PAYLOAD"
};

class S3Signer {
public:
    static constexpr const char* kUnsignedPayload = "UNSIGNED-PAYLOAD";
    static constexpr const char* kEmptyPayloadHash =
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

    S3Signer(S3Credentials credentials, std::string region, std::string service = "s3")
        : credentials_(std::move(credentials)), region_(std::move(region)), service_(std::move(service)) {}

    // The headers to add to the request: "x-amz-date", "x-amz-content-sha256", the session token
    // when there is one, and "Authorization". The request's own headers must be sent as given.
    std::vector<std::pair<std::string, std::string>> signHeaders(const S3SignedRequest& request,
                                                                 fnd::Date when) const;
    // The request's query followed by the signing parameters, escaped and ready to follow "?".
    // Only the host is signed; the payload is unsigned, as a pre-signed address's must be.
    std::string presignedQuery(const S3SignedRequest& request, fnd::Date when, int expiresSeconds) const;

    // The canonical request and the text signed, for tests that compare the steps.
    std::string canonicalRequest(const S3SignedRequest& request) const;
    std::string stringToSign(const std::string& canonicalRequest, fnd::Date when) const;

    // "%XX" for every byte outside A-Z a-z 0-9 "-" "." "_" "~" (and outside "/" when asked).
    static std::string uriEncode(std::string_view text, bool keepSlash);
    static std::string amzDate(fnd::Date when);  // "20130524T000000Z"

private:
    std::string signature(const std::string& stringToSign, fnd::Date when) const;
    std::string scope(fnd::Date when) const;

    S3Credentials credentials_;
    std::string region_;
    std::string service_;
};

} // namespace svc
