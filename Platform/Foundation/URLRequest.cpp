#include "Platform/Foundation/URLRequest.h"

namespace fnd {

void URLRequest::setHTTPBody(Data body) {
    body_ = std::move(body);
    bodyFile_.clear();
    bodyStream_ = nullptr;
}

void URLRequest::setHTTPBodyFile(std::string path, std::int64_t offset, std::int64_t length) {
    body_.clear();
    bodyStream_ = nullptr;
    bodyFile_ = std::move(path);
    bodyFileOffset_ = offset;
    bodyFileLength_ = length;
}

void URLRequest::setHTTPBodyStream(BodyReader reader, std::int64_t length) {
    body_.clear();
    bodyFile_.clear();
    bodyStream_ = std::move(reader);
    bodyStreamLength_ = length;
}

} // namespace fnd
