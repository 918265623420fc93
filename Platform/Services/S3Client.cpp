#include "Platform/Services/S3Client.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/SHA256.h"
#include "Platform/Foundation/XMLParser.h"

#include <algorithm>
#include <cstring>

namespace svc {

namespace {

// The replies are small documents; a tree of element names and texts is all that is read.
struct S3XmlElement {
    std::string name;
    std::string text;
    std::vector<S3XmlElement> children;

    const S3XmlElement* child(std::string_view childName) const {
        for (const auto& element : children)
            if (element.name == childName) return &element;
        return nullptr;
    }
    std::string childText(std::string_view childName) const {
        const auto* element = child(childName);
        return element ? element->text : std::string();
    }
};

class S3XmlTreeBuilder : public fnd::XMLParserDelegate {
public:
    void didStartElement(fnd::XMLParser&, const std::string& name, const std::map<std::string, std::string>&) override {
        S3XmlElement element;
        element.name = name;
        open_.push_back(std::move(element));
    }
    void didEndElement(fnd::XMLParser&, const std::string&) override {
        S3XmlElement element = std::move(open_.back());
        open_.pop_back();
        if (open_.empty())
            root = std::move(element);
        else
            open_.back().children.push_back(std::move(element));
    }
    void foundCharacters(fnd::XMLParser&, const std::string& text) override {
        if (!open_.empty()) open_.back().text += text;
    }

    std::optional<S3XmlElement> root;

private:
    std::vector<S3XmlElement> open_;
};

std::optional<S3XmlElement> parseS3Xml(std::string_view xml) {
    fnd::XMLParser parser{std::string(xml)};
    S3XmlTreeBuilder builder;
    if (!parser.parse(builder)) return std::nullopt;
    return std::move(builder.root);
}

void setError(S3Error* error, S3Error value) {
    if (error) *error = std::move(value);
}

} // namespace

S3Client::S3Client(S3Configuration configuration, S3Credentials credentials)
    : configuration_(std::move(configuration)), signer_(std::move(credentials), configuration_.region) {}

S3Client::Target S3Client::target(const std::string& bucket, const std::string& key) const {
    if (configuration_.virtualHostAddressing) return {bucket + '.' + configuration_.endpoint, '/' + key};
    return {configuration_.endpoint, '/' + bucket + '/' + key};
}

fnd::URLRequest S3Client::signedRequest(const std::string& method, const std::string& bucket, const std::string& key,
                                        std::vector<std::pair<std::string, std::string>> query,
                                        const std::string& payloadHash) const {
    const Target where = target(bucket, key);
    S3SignedRequest toSign{method, where.host, where.path, std::move(query), {}, payloadHash};
    std::string address = configuration_.scheme + "://" + where.host + S3Signer::uriEncode(where.path, true);
    std::string queryText;
    for (const auto& [name, value] : toSign.query) {
        queryText += queryText.empty() ? '?' : '&';
        queryText += S3Signer::uriEncode(name, false) + '=' + S3Signer::uriEncode(value, false);
    }
    fnd::URLRequest request(fnd::URL::parse(address + queryText),
                            fnd::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                            configuration_.timeoutInterval);
    request.setHTTPMethod(method);
    for (const auto& [name, value] : signer_.signHeaders(toSign, fnd::Clock::date())) request.setValue(value, name);
    return request;
}

std::optional<S3Error> S3Client::parseError(std::string_view xml, int statusCode) {
    const auto root = parseS3Xml(xml);
    if (!root || root->name != "Error") return std::nullopt;
    return S3Error{statusCode, root->childText("Code"), root->childText("Message"), std::nullopt};
}

// Answers the reply's body when the service accepted the request.
std::optional<std::string> S3Client::send(const fnd::URLRequest& request, S3Error* error) const {
    std::optional<fnd::HTTPURLResponse> response;
    std::optional<fnd::URLError> transport;
    const auto body = fnd::URLConnection::sendSynchronousRequest(request, &response, &transport);
    if (!body || !response) {
        setError(error, S3Error{0, {}, transport ? transport->localizedDescription() : "no reply", transport});
        return std::nullopt;
    }
    std::string text(body->begin(), body->end());
    const int status = response->statusCode();
    if (status < 200 || status >= 300) {
        auto parsed = parseError(text, status);
        setError(error, parsed ? *parsed : S3Error{status, "HTTP" + std::to_string(status), text.substr(0, 200), {}});
        return std::nullopt;
    }
    return text;
}

std::optional<S3MultipartUpload> S3Client::initiateMultipartUpload(const std::string& bucket, const std::string& key,
                                                                   S3Error* error) const {
    const auto body = send(signedRequest("POST", bucket, key, {{"uploads", ""}}, S3Signer::kEmptyPayloadHash), error);
    if (!body) return std::nullopt;
    const auto root = parseS3Xml(*body);
    const std::string uploadId = root ? root->childText("UploadId") : std::string();
    if (uploadId.empty()) {
        setError(error, S3Error{200, "MalformedReply", "no upload identifier", {}});
        return std::nullopt;
    }
    return S3MultipartUpload{bucket, key, uploadId};
}

std::optional<std::vector<S3Part>> S3Client::listParts(const S3MultipartUpload& upload, S3Error* error) const {
    std::vector<S3Part> parts;
    std::string marker;
    // Each page starts after the last part of the one before; a page that does not move on ends
    // the listing rather than looping.
    for (;;) {
        std::vector<std::pair<std::string, std::string>> query{{"uploadId", upload.uploadId}};
        if (!marker.empty()) query.emplace_back("part-number-marker", marker);
        const auto body = send(signedRequest("GET", upload.bucket, upload.key, std::move(query),
                                             S3Signer::kEmptyPayloadHash),
                               error);
        if (!body) return std::nullopt;
        const auto root = parseS3Xml(*body);
        if (!root || root->name != "ListPartsResult") {
            setError(error, S3Error{200, "MalformedReply", "not a part listing", {}});
            return std::nullopt;
        }
        for (const auto& element : root->children) {
            if (element.name != "Part") continue;
            S3Part part;
            part.number = std::atoi(element.childText("PartNumber").c_str());
            part.etag = element.childText("ETag");
            part.size = std::atoll(element.childText("Size").c_str());
            parts.push_back(std::move(part));
        }
        const std::string next = root->childText("NextPartNumberMarker");
        if (root->childText("IsTruncated") != "true" || next.empty() || next == marker) break;
        marker = next;
    }
    std::sort(parts.begin(), parts.end(), [](const S3Part& a, const S3Part& b) { return a.number < b.number; });
    return parts;
}

bool S3Client::completeMultipartUpload(const S3MultipartUpload& upload, const std::vector<S3Part>& parts,
                                       S3Error* error) const {
    std::string xml = "<CompleteMultipartUpload>";
    for (const auto& part : parts)
        xml += "<Part><PartNumber>" + std::to_string(part.number) + "</PartNumber><ETag>" + fnd::text::markupEscaped(part.etag) +
               "</ETag></Part>";
    xml += "</CompleteMultipartUpload>";
    auto request = signedRequest("POST", upload.bucket, upload.key, {{"uploadId", upload.uploadId}},
                                 fnd::sha256Hex(xml));
    request.setValue("application/xml", "Content-Type");
    request.setHTTPBody(fnd::Data(xml.begin(), xml.end()));
    const auto body = send(request, error);
    if (!body) return false;
    if (auto failure = parseError(*body, 200)) {
        setError(error, std::move(*failure));
        return false;
    }
    return true;
}

bool S3Client::abortMultipartUpload(const S3MultipartUpload& upload, S3Error* error) const {
    return send(signedRequest("DELETE", upload.bucket, upload.key, {{"uploadId", upload.uploadId}},
                              S3Signer::kEmptyPayloadHash),
                error)
        .has_value();
}

std::optional<fnd::Data> S3Client::getObject(const std::string& bucket, const std::string& key,
                                             S3Error* error) const {
    const auto body = send(signedRequest("GET", bucket, key, {}, S3Signer::kEmptyPayloadHash), error);
    if (!body) return std::nullopt;
    return fnd::Data(body->begin(), body->end());
}

std::string S3Client::presignedGetURL(const std::string& bucket, const std::string& key, int expiresSeconds) const {
    const Target where = target(bucket, key);
    const S3SignedRequest toSign{"GET", where.host, where.path, {}, {}, S3Signer::kUnsignedPayload};
    return configuration_.scheme + "://" + where.host + S3Signer::uriEncode(where.path, true) + '?' +
           signer_.presignedQuery(toSign, fnd::Clock::date(), expiresSeconds);
}

std::shared_ptr<S3PartRequest> S3Client::uploadPart(const S3MultipartUpload& upload, int number,
                                                    std::span<const std::uint8_t> bytes,
                                                    std::shared_ptr<const void> owner,
                                                    std::weak_ptr<S3PartRequestDelegate> delegate) const {
    // The body is not hashed: over TLS the service accepts an unsigned payload, and hashing each
    // part would cost a pass over its bytes on the calling thread.
    auto request = signedRequest("PUT", upload.bucket, upload.key,
                                 {{"partNumber", std::to_string(number)}, {"uploadId", upload.uploadId}},
                                 S3Signer::kUnsignedPayload);
    auto offset = std::make_shared<std::size_t>(0);
    request.setHTTPBodyStream(
        // The reader holds the bytes' owner: it lives as long as the loader may still read.
        [bytes, offset, owner = std::move(owner)](std::uint8_t* buffer, std::size_t capacity) -> std::optional<std::size_t> {
            const std::size_t count = std::min(capacity, bytes.size() - *offset);
            if (count) std::memcpy(buffer, bytes.data() + *offset, count);
            *offset += count;
            return count;
        },
        static_cast<std::int64_t>(bytes.size()));
    return std::make_shared<S3PartRequest>(S3PartRequest::Private{}, std::move(request), number, std::move(delegate));
}

S3PartRequest::S3PartRequest(Private, fnd::URLRequest request, int partNumber,
                             std::weak_ptr<S3PartRequestDelegate> delegate)
    : request_(std::move(request)), partNumber_(partNumber), delegate_(std::move(delegate)) {}

void S3PartRequest::start() {
    if (connection_) return;
    self_ = shared_from_this();
    connection_ = fnd::URLConnection::make(request_, weak_from_this(), false);
    connection_->start();
}

void S3PartRequest::cancel() {
    delegate_.reset();
    if (connection_) connection_->cancel();
    connection_.reset();
    end();
}

void S3PartRequest::end() {
    // The request no longer needs the body: its reader (and the bytes' owner) goes with the
    // connection's transfer.
    request_ = fnd::URLRequest();
    self_.reset();
}

void S3PartRequest::didReceiveResponse(fnd::URLConnection&, const fnd::HTTPURLResponse& response) {
    statusCode_ = response.statusCode();
    etag_ = response.valueForHTTPHeaderField("ETag").value_or("");
}

void S3PartRequest::didReceiveData(fnd::URLConnection&, const fnd::Data& data) {
    // Only an error reply has a body worth keeping; bound it all the same.
    if (body_.size() < 64 * 1024) body_.append(data.begin(), data.end());
}

void S3PartRequest::didSendBodyData(fnd::URLConnection&, std::int64_t written, std::int64_t total,
                                    std::int64_t expected) {
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->didSendData(*this, written, total, expected);
}

void S3PartRequest::didFinishLoading(fnd::URLConnection&) {
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    delegate_.reset();
    end();
    if (!delegate) return;
    if (statusCode_ >= 200 && statusCode_ < 300 && !etag_.empty()) {
        delegate->didComplete(*this, etag_);
        return;
    }
    S3Error error;
    if (statusCode_ >= 200 && statusCode_ < 300)
        error = S3Error{statusCode_, "MissingETag", "the part reply carries no entity tag", {}};
    else if (auto parsed = S3Client::parseError(body_, statusCode_))
        error = std::move(*parsed);
    else
        error = S3Error{statusCode_, "HTTP" + std::to_string(statusCode_), body_.substr(0, 200), {}};
    delegate->didFailWithServiceException(*this, error);
}

void S3PartRequest::didFailWithError(fnd::URLConnection&, const fnd::URLError& error) {
    auto self = shared_from_this();
    auto delegate = delegate_.lock();
    delegate_.reset();
    end();
    if (delegate) delegate->didFailWithError(*this, error);
}

} // namespace svc
