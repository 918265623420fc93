#pragma once
// A client of object storage (the S3 protocol) for multipart uploads and downloads with temporary
// credentials: every request is signed (signature version 4) and carries the session token.
//
// The synchronous calls (initiate, list, complete, abort, GET) block the calling thread, any
// thread, for the request's duration. A part upload is asynchronous: its delegate hears progress
// and the end on the run loop of the thread that started it. The client itself is immutable and
// may be shared between threads.
//
// Failures answer false or none and fill `error`: the service's error code and message from its
// XML reply ("ExpiredToken", "NoSuchUpload"...), or the transport's error when no reply came.

#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/S3Signer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace svc {

struct S3Configuration {
    std::string endpoint = "s3.amazonaws.com"; // host, with ":port" when not the scheme's
    std::string scheme = "https";
    std::string region = "us-east-1";
    // Virtual-host addressing names the bucket in the host ("bucket.endpoint/key"); otherwise
    // the bucket is the path's first component ("endpoint/bucket/key").
    bool virtualHostAddressing = true;
    double timeoutInterval = 60;
};

struct S3Error {
    int statusCode = 0;  // 0 when no reply came
    std::string code;    // the service's code; empty for a transport failure
    std::string message;
    std::optional<fnd::URLError> transport;

    bool isExpiredToken() const { return code == "ExpiredToken"; }
};

struct S3MultipartUpload {
    std::string bucket;
    std::string key;
    std::string uploadId;
};

struct S3Part {
    int number = 0;
    std::string etag; // as the service gives it, quotes included
    std::int64_t size = 0;
    bool operator==(const S3Part&) const = default;
};

class S3PartRequest;

// The delegate of a part upload, called on the run loop that started it; at most one of the
// three ends, and nothing after it or after the request is detached (setDelegate with none).
class S3PartRequestDelegate {
public:
    virtual ~S3PartRequestDelegate() = default;
    virtual void didSendData(S3PartRequest&, std::int64_t /*bytesWritten*/, std::int64_t /*totalBytesWritten*/,
                             std::int64_t /*totalBytesExpectedToWrite*/) {}
    // The part is stored; `etag` is never empty (a reply without one is a service failure).
    virtual void didComplete(S3PartRequest&, const std::string& etag) = 0;
    virtual void didFailWithError(S3PartRequest&, const fnd::URLError&) = 0;
    virtual void didFailWithServiceException(S3PartRequest&, const S3Error&) = 0;
};

class S3Client {
public:
    S3Client(S3Configuration configuration, S3Credentials credentials);

    const S3Configuration& configuration() const { return configuration_; }

    std::optional<S3MultipartUpload> initiateMultipartUpload(const std::string& bucket, const std::string& key,
                                                             S3Error* error = nullptr) const;
    // Every part stored so far, in ascending order, following the listing's pages.
    std::optional<std::vector<S3Part>> listParts(const S3MultipartUpload& upload, S3Error* error = nullptr) const;
    // `parts` must be ascending and unique, as the service requires. A reply of status 200 that
    // carries an error (the service may send one after a long assembly) is a failure.
    bool completeMultipartUpload(const S3MultipartUpload& upload, const std::vector<S3Part>& parts,
                                 S3Error* error = nullptr) const;
    bool abortMultipartUpload(const S3MultipartUpload& upload, S3Error* error = nullptr) const;
    std::optional<fnd::Data> getObject(const std::string& bucket, const std::string& key,
                                       S3Error* error = nullptr) const;
    // An address anyone may GET for `expiresSeconds` from now, signed in its query.
    std::string presignedGetURL(const std::string& bucket, const std::string& key, int expiresSeconds) const;

    // Sends part `number` of `upload`. `bytes` must stay valid while `owner` lives: the transfer
    // holds `owner` while it may read them, so the caller may drop its reference at any time.
    // Not started: call start() on the thread whose run loop runs the delegate.
    std::shared_ptr<S3PartRequest> uploadPart(const S3MultipartUpload& upload, int number,
                                              std::span<const std::uint8_t> bytes, std::shared_ptr<const void> owner,
                                              std::weak_ptr<S3PartRequestDelegate> delegate) const;

    // The address (scheme, host, escaped path and query) and the signed request for it.
    fnd::URLRequest signedRequest(const std::string& method, const std::string& bucket, const std::string& key,
                                  std::vector<std::pair<std::string, std::string>> query,
                                  const std::string& payloadHash) const;

    // The error in an XML error reply, as the service writes it ("<Error><Code>...").
    static std::optional<S3Error> parseError(std::string_view xml, int statusCode);

private:
    struct Target {
        std::string host;
        std::string path;
    };
    Target target(const std::string& bucket, const std::string& key) const;
    std::optional<std::string> send(const fnd::URLRequest& request, S3Error* error) const;

    S3Configuration configuration_;
    S3Signer signer_;
};

// One part upload in flight. It keeps itself alive until it ends or is cancelled.
class S3PartRequest : public fnd::URLConnectionDelegate, public std::enable_shared_from_this<S3PartRequest> {
public:
    struct Private {};
    S3PartRequest(Private, fnd::URLRequest request, int partNumber, std::weak_ptr<S3PartRequestDelegate> delegate);

    int partNumber() const { return partNumber_; }
    // Detaches the delegate (none: no further call reaches anyone). On the request's thread.
    void setDelegate(std::weak_ptr<S3PartRequestDelegate> delegate) { delegate_ = std::move(delegate); }
    void start();
    // Stops the transfer; no delegate call follows. On the request's thread.
    void cancel();

    // fnd::URLConnectionDelegate
    void didReceiveResponse(fnd::URLConnection&, const fnd::HTTPURLResponse&) override;
    void didReceiveData(fnd::URLConnection&, const fnd::Data&) override;
    void didSendBodyData(fnd::URLConnection&, std::int64_t, std::int64_t, std::int64_t) override;
    void didFinishLoading(fnd::URLConnection&) override;
    void didFailWithError(fnd::URLConnection&, const fnd::URLError&) override;

private:
    void end();

    fnd::URLRequest request_;
    int partNumber_ = 0;
    std::weak_ptr<S3PartRequestDelegate> delegate_;
    std::shared_ptr<fnd::URLConnection> connection_;
    std::shared_ptr<S3PartRequest> self_; // held while the transfer runs
    int statusCode_ = 0;
    std::string etag_;
    std::string body_;
};

} // namespace svc
