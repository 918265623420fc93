#pragma once
// One HTTP exchange with a streaming server (or the public lookup of one), run synchronously on
// the calling thread: the caller fills in the address, method, session and body, and gets the
// reply's body back, whatever its status. A transport failure answers none, with the error kept.
//
// Every POST is labelled "multipart/form-data" with the protocol's fixed boundary, also when its
// body is plain XML: servers of the protocol expect the label. Replies over 64 MiB count as
// failures, so a misbehaving server cannot exhaust memory.
//
// A request belongs to the thread that made it; it has no lock. A send fails after 15 s without
// a byte, and after 60 s in all however steadily a slow server trickles its reply.

#include "Platform/Foundation/HTTPHeaderFields.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/URLError.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class HTTPRequest {
public:
    // Form fields of a multipart POST, in the order written; a text value goes as UTF-8, bytes raw.
    using Params = std::vector<std::pair<std::string, std::variant<std::string, fnd::Data>>>;

    static constexpr const char* kBoundary = "0xKhTmLbOuNdArY";
    static constexpr double kTimeout = 15.0;
    static constexpr double kTotalTimeout = 60.0;
    static constexpr std::int64_t kMaximumReplyBytes = 64 * 1024 * 1024;

    // The address without the session query; submit() appends the session to it in place.
    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }
    // The session the announce gave; none before there is one (no query is added then).
    const std::optional<std::string>& sessionID() const { return sessionID_; }
    void setSessionID(std::optional<std::string> session) { sessionID_ = std::move(session); }
    // 0 sends a POST, anything else a GET (the protocol uses 1).
    std::int32_t method() const { return method_; }
    void setMethod(std::int32_t method) { method_ = method; }
    const std::optional<std::string>& postData() const { return postData_; }
    void setPostData(std::optional<std::string> text) { postData_ = std::move(text); }
    const std::optional<Params>& params() const { return params_; }
    void setParams(std::optional<Params> params) { params_ = std::move(params); }
    void setUsername(std::optional<std::string> name) { username_ = std::move(name); }
    void setPassword(std::optional<std::string> password) { password_ = std::move(password); }
    // Every header of the last POST's reply (a GET leaves them alone).
    const fnd::HTTPHeaderFields& responseHeaders() const { return responseHeaders_; }
    // The caller's tag: the connection engine keeps the interface the request was made for.
    const std::shared_ptr<void>& userObject() const { return userObject_; }
    void setUserObject(std::shared_ptr<void> object) { userObject_ = std::move(object); }
    // A smaller bound than 64 MiB on this request's reply, for replies that are only ever short
    // (0 keeps 64 MiB).
    void setMaximumReplyBytes(std::int64_t bytes) { maximumReplyBytes_ = bytes; }
    // The transport error of the last send.
    const std::optional<fnd::URLError>& error() const { return error_; }

    // The address with the credentials, when both are set, written in after "://".
    std::string requestURL() const;

    std::optional<fnd::Data> get();
    // A POST of the form fields (multipart framed) or else of the text, unframed.
    std::optional<fnd::Data> post(const std::optional<Params>& params, const std::optional<std::string>& text);
    std::optional<fnd::Data> post(const Params& params) { return post(params, std::nullopt); }
    std::optional<fnd::Data> postString(const std::string& text) { return post(std::nullopt, text); }
    // Appends the session query to url() and sends by method().
    std::optional<fnd::Data> submit();

    // The multipart body of the form fields.
    static fnd::Data multipartBody(const Params& params);

    // Replaces the time-out of every request (tests of a server that holds its reply, or of a
    // slow one on a loaded machine); 0 restores it.
    static void setTimeoutForTesting(double seconds);
    // Replaces the whole exchange's bound likewise (tests of a server that trickles); 0 restores it.
    static void setTotalTimeoutForTesting(double seconds);
    // Replaces the 64 MiB bound on replies (tests that need not send 64 MiB); 0 restores it.
    static void setMaximumReplyBytesForTesting(std::int64_t bytes);

private:
    std::string url_;
    std::optional<std::string> sessionID_;
    std::int32_t method_ = 0;
    std::optional<std::string> postData_;
    std::optional<Params> params_;
    std::optional<std::string> username_, password_;
    fnd::HTTPHeaderFields responseHeaders_;
    std::shared_ptr<void> userObject_;
    std::optional<fnd::URLError> error_;
    std::int64_t maximumReplyBytes_ = 0;
};
