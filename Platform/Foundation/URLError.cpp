#include "Platform/Foundation/URLError.h"

namespace fnd {

std::string URLError::localizedDescription() const {
    switch (code) {
    case Cancelled:
        return "cancelled";
    case BadURL:
        return "bad URL";
    case TimedOut:
        return "The request timed out.";
    case UnsupportedURL:
        return "unsupported URL";
    case CannotFindHost:
        return "A server with the specified hostname could not be found.";
    case CannotConnectToHost:
        return "Could not connect to the server.";
    case NetworkConnectionLost:
        return "The network connection was lost.";
    case HTTPTooManyRedirects:
        return "Too many redirects.";
    case NotConnectedToInternet:
        return "The Internet connection appears to be offline.";
    case BadServerResponse:
        return "The server's answer could not be read.";
    case FileDoesNotExist:
        return "The file does not exist.";
    case DataLengthExceedsMaximum:
        return "The resource exceeds the maximum size.";
    case SecureConnectionFailed:
        return "A secure connection to the server could not be made.";
    case ServerCertificateUntrusted:
        return "The certificate for this server is invalid.";
    case CannotReadBody:
        return "The request's body could not be read.";
    default:
        return "An unknown error occurred.";
    }
}

} // namespace fnd
