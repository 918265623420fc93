#pragma once
// A failed load: the URL loading domain, the platform's error code and a description.

#include "Platform/Foundation/URL.h"

#include <optional>
#include <string>

namespace fnd {

inline constexpr const char* URLErrorDomain = "URLErrorDomain";

struct URLError {
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HTTPTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        FileDoesNotExist = -1100,
        DataLengthExceedsMaximum = -1103,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
        CannotReadBody = -1021, // the request's body could not be read
    };

    std::string domain = URLErrorDomain;
    int code = Unknown;
    std::optional<URL> failingURL;
    // The loader's own wording of what went wrong, when it had one.
    std::string detail;

    // A sentence for the user, by code.
    std::string localizedDescription() const;
};

} // namespace fnd
