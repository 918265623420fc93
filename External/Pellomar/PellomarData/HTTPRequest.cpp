#include "External/Pellomar/PellomarData/HTTPRequest.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/URLConnection.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<double> gTimeoutForTesting{0};
std::atomic<double> gTotalTimeoutForTesting{0};
std::atomic<std::int64_t> gMaximumReplyBytesForTesting{0};

void replaceEvery(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void appendText(fnd::Data& data, std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }

// A request that takes no cached answer, waits 15 s at most for a byte and 60 s in all, and
// refuses replies over `maximumReplyBytes` (0: 64 MiB).
fnd::URLRequest makeStreamingRequest(const std::string& address, std::int64_t maximumReplyBytes) {
    const double shortened = gTimeoutForTesting.load();
    fnd::URLRequest request(fnd::URL::parse(address),
                            fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            shortened > 0 ? shortened : HTTPRequest::kTimeout);
    // Never shorter than the idle bound (a test that lengthens that one for a slow machine).
    const double total = gTotalTimeoutForTesting.load();
    request.setTotalTimeoutInterval(total > 0 ? total : std::max(HTTPRequest::kTotalTimeout, request.timeoutInterval()));
    const std::int64_t bound = gMaximumReplyBytesForTesting.load();
    std::int64_t limit = bound > 0 ? bound : HTTPRequest::kMaximumReplyBytes;
    if (maximumReplyBytes > 0) limit = std::min(limit, maximumReplyBytes);
    request.setMaximumResponseLength(limit);
    return request;
}

} // namespace

void HTTPRequest::setTimeoutForTesting(double seconds) { gTimeoutForTesting = seconds; }

void HTTPRequest::setTotalTimeoutForTesting(double seconds) { gTotalTimeoutForTesting = seconds; }

void HTTPRequest::setMaximumReplyBytesForTesting(std::int64_t bytes) { gMaximumReplyBytesForTesting = bytes; }

std::string HTTPRequest::requestURL() const {
    std::string address = url_;
    if (!username_ || !password_) return address;
    using fnd::text::Encoding;
    std::string user = fnd::text::stringByAddingPercentEscapes(*username_, Encoding::ASCII).value_or("");
    replaceEvery(user, "@", "%40");
    const std::string password =
        fnd::text::stringByAddingPercentEscapes(*password_, Encoding::ASCII).value_or("");
    replaceEvery(address, "://", fnd::format("://%@:%@@", user, password));
    return address;
}

std::optional<fnd::Data> HTTPRequest::get() {
    error_.reset();
    const fnd::URLRequest request = makeStreamingRequest(requestURL(), maximumReplyBytes_);
    std::optional<fnd::URLError> failure;
    auto body = fnd::URLConnection::sendSynchronousRequest(request, nullptr, &failure);
    error_ = std::move(failure);
    return body;
}

fnd::Data HTTPRequest::multipartBody(const Params& params) {
    fnd::Data body;
    appendText(body, fnd::format("--%@\r\n", kBoundary));
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& [key, value] = params[i];
        if (key == "fileupload")
            appendText(body, fnd::format("Content-Disposition: form-data; name=\"%@\"; filename=\"\"\r\n"
                                     "Content-Type: application/octet-stream\r\n\r\n",
                                     key));
        else
            appendText(body, fnd::format("Content-Disposition: form-data; name=\"%@\"\r\n\r\n", key));
        if (const auto* text = std::get_if<std::string>(&value)) appendText(body, *text);
        else {
            const auto& bytes = std::get<fnd::Data>(value);
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        appendText(body, fnd::format(i + 1 < params.size() ? "\r\n--%@\r\n" : "\r\n--%@--\r\n", kBoundary));
    }
    return body;
}

std::optional<fnd::Data> HTTPRequest::post(const std::optional<Params>& params,
                                           const std::optional<std::string>& text) {
    fnd::URLRequest request = makeStreamingRequest(requestURL(), maximumReplyBytes_);
    request.setHTTPMethod("POST");
    // The protocol's servers expect this label on every POST, whatever the body is.
    request.setValue(fnd::format("multipart/form-data; boundary=%@", kBoundary), "Content-Type");
    if (params) request.setHTTPBody(multipartBody(*params));
    else if (text) request.setHTTPBody(fnd::Data(text->begin(), text->end()));

    std::optional<fnd::HTTPURLResponse> response;
    std::optional<fnd::URLError> failure;
    auto body = fnd::URLConnection::sendSynchronousRequest(request, &response, &failure);
    // The description only: the address would carry the session into the log.
    if (failure) FND_LOG_WARNING("HTTPRequest", "HTTPRequest Error ! %s", failure->localizedDescription().c_str());
    error_ = std::move(failure);
    responseHeaders_ = response ? response->allHeaderFields() : fnd::HTTPHeaderFields();
    return body;
}

std::optional<fnd::Data> HTTPRequest::submit() {
    if (sessionID_) {
        const char* separator = url_.find('?') == std::string::npos ? "?" : "&";
        // Escaped so that a session text the server chose cannot reshape the address.
        url_ += fnd::format("%@SessionID=%@", separator, fnd::text::percentEncodedComponent(*sessionID_));
    }
    if (method_ != 0) return get();
    return post(params_, postData_);
}
