#include "Platform/Services/S3Signer.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/SHA256.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

namespace svc {

namespace {

// Header values are signed trimmed, with inner runs of spaces folded to one.
std::string trimmedValue(std::string_view value) {
    std::string out;
    bool space = false;
    for (char c : value) {
        if (c == ' ' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string canonicalQuery(const Pairs& query) {
    Pairs encoded;
    encoded.reserve(query.size());
    for (const auto& [name, value] : query)
        encoded.emplace_back(S3Signer::uriEncode(name, false), S3Signer::uriEncode(value, false));
    std::sort(encoded.begin(), encoded.end());
    std::string text;
    for (const auto& [name, value] : encoded) {
        if (!text.empty()) text += '&';
        text += name + '=' + value;
    }
    return text;
}

// Lower-case names, sorted; repeated names joined with ",".
Pairs canonicalHeaders(const S3SignedRequest& request) {
    Pairs headers;
    bool hasHost = false;
    for (const auto& [name, value] : request.headers) {
        std::string key = fnd::text::lowercaseString(name);
        hasHost = hasHost || key == "host";
        headers.emplace_back(std::move(key), trimmedValue(value));
    }
    if (!hasHost) headers.emplace_back("host", request.host);
    std::stable_sort(headers.begin(), headers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Pairs joined;
    for (auto& header : headers) {
        if (!joined.empty() && joined.back().first == header.first)
            joined.back().second += ',' + header.second;
        else
            joined.push_back(std::move(header));
    }
    return joined;
}

std::string signedHeaderNames(const Pairs& headers) {
    std::string names;
    for (const auto& header : headers) {
        if (!names.empty()) names += ';';
        names += header.first;
    }
    return names;
}

} // namespace

std::string S3Signer::uriEncode(std::string_view text, bool keepSlash) {
    if (!keepSlash) return fnd::text::percentEncodedComponent(text);
    // A key's path keeps its separators: each segment is encoded on its own.
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t slash = text.find('/', start);
        out += fnd::text::percentEncodedComponent(text.substr(start, slash - start));
        if (slash == std::string_view::npos) return out;
        out += '/';
        start = slash + 1;
    }
}

std::string S3Signer::amzDate(fnd::Date when) {
    const auto seconds = static_cast<std::time_t>(std::floor(when.unixSeconds()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string S3Signer::scope(fnd::Date when) const {
    return amzDate(when).substr(0, 8) + '/' + region_ + '/' + service_ + "/aws4_request";
}

std::string S3Signer::canonicalRequest(const S3SignedRequest& request) const {
    const Pairs headers = canonicalHeaders(request);
    std::string text = request.method + '\n' + uriEncode(request.path, true) + '\n' +
                       canonicalQuery(request.query) + '\n';
    for (const auto& [name, value] : headers) text += name + ':' + value + '\n';
    text += '\n' + signedHeaderNames(headers) + '\n' + request.payloadHash;
    return text;
}

std::string S3Signer::stringToSign(const std::string& canonicalRequest, fnd::Date when) const {
    return "AWS4-HMAC-SHA256\n" + amzDate(when) + '\n' + scope(when) + '\n' + fnd::sha256Hex(canonicalRequest);
}

std::string S3Signer::signature(const std::string& stringToSign, fnd::Date when) const {
    auto key = fnd::hmacSHA256("AWS4" + credentials_.secretKey, amzDate(when).substr(0, 8));
    key = fnd::hmacSHA256(key, region_);
    key = fnd::hmacSHA256(key, service_);
    key = fnd::hmacSHA256(key, "aws4_request");
    return fnd::hexLower(fnd::hmacSHA256(key, stringToSign));
}

std::vector<std::pair<std::string, std::string>> S3Signer::signHeaders(const S3SignedRequest& request,
                                                                       fnd::Date when) const {
    Pairs added{{"x-amz-date", amzDate(when)}, {"x-amz-content-sha256", request.payloadHash}};
    if (!credentials_.sessionToken.empty()) added.emplace_back("x-amz-security-token", credentials_.sessionToken);
    S3SignedRequest signedRequest = request;
    signedRequest.headers.insert(signedRequest.headers.end(), added.begin(), added.end());
    const std::string canonical = canonicalRequest(signedRequest);
    const std::string names = signedHeaderNames(canonicalHeaders(signedRequest));
    added.emplace_back("Authorization", "AWS4-HMAC-SHA256 Credential=" + credentials_.accessKey + '/' +
                                            scope(when) + ",SignedHeaders=" + names +
                                            ",Signature=" + signature(stringToSign(canonical, when), when));
    return added;
}

std::string S3Signer::presignedQuery(const S3SignedRequest& request, fnd::Date when, int expiresSeconds) const {
    S3SignedRequest signedRequest = request;
    signedRequest.headers.clear();
    signedRequest.payloadHash = kUnsignedPayload;
    auto& query = signedRequest.query;
    query.emplace_back("X-Amz-Algorithm", "AWS4-HMAC-SHA256");
    query.emplace_back("X-Amz-Credential", credentials_.accessKey + '/' + scope(when));
    query.emplace_back("X-Amz-Date", amzDate(when));
    query.emplace_back("X-Amz-Expires", std::to_string(expiresSeconds));
    if (!credentials_.sessionToken.empty()) query.emplace_back("X-Amz-Security-Token", credentials_.sessionToken);
    query.emplace_back("X-Amz-SignedHeaders", "host");
    const std::string sig = signature(stringToSign(canonicalRequest(signedRequest), when), when);
    return canonicalQuery(query) + "&X-Amz-Signature=" + sig;
}

} // namespace svc
