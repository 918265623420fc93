#pragma once
// What to load: the address, method, header fields, body, time-outs and cache policy. A plain
// value. Nothing is ever cached, so the cache policy is only recorded.
//
// The body is one of: bytes in memory, a range of a file (read while sending, for large uploads
// and storage parts), or a reader that produces the bytes in turn. Setting one clears the others.

#include "Platform/Foundation/HTTPHeaderFields.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fnd {

class URLRequest {
public:
    enum class CachePolicy {
        UseProtocolCachePolicy = 0,
        ReloadIgnoringLocalCacheData = 1,
        ReturnCacheDataElseLoad = 2,
        ReturnCacheDataDontLoad = 3,
        ReloadIgnoringLocalAndRemoteCacheData = 4,
        ReloadRevalidatingCacheData = 5,
    };
    static constexpr double defaultTimeoutInterval = 60.0;

    // Fills `buffer` with up to `capacity` bytes of the body and answers how many (0 at the end),
    // or none when the body cannot be read (the load then fails). Called on the loading thread.
    using BodyReader = std::function<std::optional<std::size_t>(std::uint8_t* buffer, std::size_t capacity)>;

    URLRequest() = default;
    // A request without an address fails with the bad-address error when loaded.
    explicit URLRequest(std::optional<URL> url, CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy,
                        double timeoutInterval = defaultTimeoutInterval)
        : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval) {}

    const std::optional<URL>& url() const { return url_; }
    void setURL(std::optional<URL> url) { url_ = std::move(url); }
    CachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(CachePolicy policy) { cachePolicy_ = policy; }
    // Seconds without a byte sent or received before the load fails as timed out.
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    // Seconds the whole load may take, however steadily bytes arrive, before it fails as timed
    // out; 0 (the default): no such bound. A server that trickles its reply is cut off by this.
    double totalTimeoutInterval() const { return totalTimeoutInterval_; }
    void setTotalTimeoutInterval(double seconds) { totalTimeoutInterval_ = seconds; }

    const std::string& httpMethod() const { return method_; }
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const {
        return headers_.value(name);
    }
    void setValue(std::string_view value, std::string_view field) { headers_.set(field, value); }
    void addValue(std::string_view value, std::string_view field) { headers_.add(field, value); }

    // The most body bytes a load accepts; one that sends more fails with DataLengthExceedsMaximum
    // (a synchronous load then answers no body). -1: no limit.
    std::int64_t maximumResponseLength() const { return maximumResponseLength_; }
    void setMaximumResponseLength(std::int64_t bytes) { maximumResponseLength_ = bytes; }

    const Data& httpBody() const { return body_; }
    void setHTTPBody(Data body);
    // `length` -1 sends to the end of the file.
    void setHTTPBodyFile(std::string path, std::int64_t offset = 0, std::int64_t length = -1);
    // `length` -1 when unknown: the body is then sent in chunks.
    void setHTTPBodyStream(BodyReader reader, std::int64_t length = -1);

    const std::string& bodyFilePath() const { return bodyFile_; }
    std::int64_t bodyFileOffset() const { return bodyFileOffset_; }
    std::int64_t bodyFileLength() const { return bodyFileLength_; }
    const BodyReader& bodyStream() const { return bodyStream_; }
    std::int64_t bodyStreamLength() const { return bodyStreamLength_; }
    bool hasBody() const { return !body_.empty() || !bodyFile_.empty() || bodyStream_; }

private:
    std::optional<URL> url_;
    CachePolicy cachePolicy_ = CachePolicy::UseProtocolCachePolicy;
    double timeoutInterval_ = defaultTimeoutInterval;
    double totalTimeoutInterval_ = 0;
    std::string method_ = "GET";
    HTTPHeaderFields headers_;
    std::int64_t maximumResponseLength_ = -1;
    Data body_;
    std::string bodyFile_;
    std::int64_t bodyFileOffset_ = 0;
    std::int64_t bodyFileLength_ = -1;
    BodyReader bodyStream_;
    std::int64_t bodyStreamLength_ = -1;
};

} // namespace fnd
