#pragma once
// The answer to a load: status, header fields and what the loader reads from them. A file load
// answers too, with status 0, no header fields and the file's size as the expected length.

#include "Platform/Foundation/HTTPHeaderFields.h"
#include "Platform/Foundation/URL.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fnd {

class HTTPURLResponse {
public:
    HTTPURLResponse(URL url, int statusCode, HTTPHeaderFields headerFields,
                    std::int64_t expectedContentLength);

    // The address that answered (after redirections).
    const URL& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    // Field names in any letter case; repeated fields joined with ", ".
    const HTTPHeaderFields& allHeaderFields() const { return headerFields_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const {
        return headerFields_.value(name);
    }
    // The body's length as announced, or -1 when the server did not say.
    std::int64_t expectedContentLength() const { return expectedContentLength_; }
    // The Content-Type's media type in lower case without parameters; without one, a guess from the
    // address's extension, else "application/octet-stream".
    const std::string& MIMEType() const { return mimeType_; }
    // The Content-Type's "charset", when given.
    const std::optional<std::string>& textEncodingName() const { return textEncodingName_; }
    // A file name to save the body under: the Content-Disposition's file name, else the address's
    // last path component, else "Unknown". Never a path: only its last component is kept, and "."
    // and ".." are refused, so a server cannot name a file outside the folder it is saved in.
    const std::string& suggestedFilename() const { return suggestedFilename_; }

private:
    URL url_;
    int statusCode_ = 0;
    HTTPHeaderFields headerFields_;
    std::int64_t expectedContentLength_ = -1;
    std::string mimeType_;
    std::optional<std::string> textEncodingName_;
    std::string suggestedFilename_;
};

} // namespace fnd
