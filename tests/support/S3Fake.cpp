#include "support/S3Fake.h"

#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/SHA256.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URLConnection.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <list>
#include <set>
#include <set>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The service's canonical escaping, written here apart from the client's so that the two check
// each other.
std::string awsEscape(std::string_view text, bool path) {
    std::ostringstream out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::strchr("-._~", c) || (path && c == '/'))
            out << static_cast<char>(c);
        else
            out << '%' << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15];
    }
    return out.str();
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs queryPairs(std::string_view query) {
    Pairs pairs;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        const auto eq = item.find('=');
        pairs.emplace_back(percentDecode(item.substr(0, eq)),
                           eq == std::string_view::npos ? std::string() : percentDecode(item.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return pairs;
}

std::string field(std::string_view text, std::string_view name) {
    const auto at = text.find(name);
    if (at == std::string_view::npos) return {};
    const auto start = at + name.size();
    const auto end = text.find_first_of(", ", start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string errorXml(const std::string& code, const std::string& message) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" +
           fnd::text::markupEscaped(message) + "</Message></Error>";
}

} // namespace

const TestCertificate& storageCertificate() {
    static const TestCertificate made("s3.localhost", "DNS:s3.localhost,DNS:*.s3.localhost,IP:127.0.0.1");
    return made;
}

struct S3Fake::State {
    mutable std::mutex mutex;
    std::map<std::string, Upload> uploads; // by upload id
    std::map<std::string, std::string> objects;
    std::map<int, Gate*> held;
    std::map<int, Gate*> arrived;
    std::function<void(const std::string&, int)> hook;
    std::multiset<std::string> failing; // operations whose next request fails
    Counts counts;
    std::string lastRefusal;
    int nextId = 1;
};

S3Fake::S3Fake() : S3Fake(Options{}) {}

S3Fake::S3Fake(Options options)
    : options_(std::move(options)), state_(std::make_unique<State>()), server_(storageCertificate()) {
    auto handler = [this](const std::string& method) {
        return [this, method](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
            std::string body;
            reader([&](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
            serve(method, request, body, response);
        };
    };
    auto& http = server_.server();
    http.Post(".*", handler("POST"));
    http.Put(".*", handler("PUT"));
    http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        serve("GET", request, std::string(), response);
    });
    http.Delete(".*", [this](const httplib::Request& request, httplib::Response& response) {
        serve("DELETE", request, std::string(), response);
    });
    server_.start();
    if (options_.configureProcess) fnd::URLConnection::trustOnlyCertificatesForTesting(server_.certificate());
}

S3Fake::~S3Fake() {
    server_.stop(); // opens the gates of held parts first
    if (options_.configureProcess) fnd::URLConnection::trustOnlyCertificatesForTesting("");
}

std::string S3Fake::endpoint() const { return "s3.localhost:" + std::to_string(port()); }

const std::string& S3Fake::certificatePath() const { return storageCertificate().cert; }

Gate& S3Fake::holdPart(int number, Gate** arrived) {
    Gate& gate = server_.gate();
    Gate& came = server_.gate();
    std::lock_guard lock(state_->mutex);
    state_->held[number] = &gate;
    state_->arrived[number] = &came;
    if (arrived) *arrived = &came;
    return gate;
}

void S3Fake::onRequest(std::function<void(const std::string&, int)> hook) {
    std::lock_guard lock(state_->mutex);
    state_->hook = std::move(hook);
}

void S3Fake::failNext(const std::string& operation) {
    std::lock_guard lock(state_->mutex);
    state_->failing.insert(operation);
}

void S3Fake::putObject(const std::string& key, std::string bytes) {
    std::lock_guard lock(state_->mutex);
    state_->objects[key] = std::move(bytes);
}

std::optional<std::string> S3Fake::object(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->objects.find(key);
    if (found == state_->objects.end()) return std::nullopt;
    return found->second;
}

std::vector<S3Fake::Upload> S3Fake::incompleteUploads() const {
    std::lock_guard lock(state_->mutex);
    std::vector<Upload> uploads;
    for (const auto& [id, upload] : state_->uploads) uploads.push_back(upload);
    return uploads;
}

S3Fake::Counts S3Fake::counts() const {
    std::lock_guard lock(state_->mutex);
    return state_->counts;
}

std::string S3Fake::lastRefusal() const {
    std::lock_guard lock(state_->mutex);
    return state_->lastRefusal;
}

std::string S3Fake::serve(const std::string& method, const httplib::Request& request, const std::string& body,
                          httplib::Response& response) {
    auto refuse = [&](int status, const std::string& code, const std::string& message) {
        {
            std::lock_guard lock(state_->mutex);
            ++state_->counts.refused;
            state_->lastRefusal = code + ": " + message;
        }
        response.status = status;
        response.set_content(errorXml(code, message), "application/xml");
        return code;
    };

    // Where: the bucket in the host, else the path's first component.
    const std::string target = request.target.empty() ? request.path : request.target;
    const auto question = target.find('?');
    const std::string rawPath = target.substr(0, question);
    const Pairs query = question == std::string::npos ? Pairs{} : queryPairs(target.substr(question + 1));
    auto param = [&](const std::string& name) -> std::optional<std::string> {
        for (const auto& [key, value] : query)
            if (key == name) return value;
        return std::nullopt;
    };
    const std::string host = request.get_header_value("Host");
    std::string path = percentDecode(rawPath);
    std::string bucket;
    const std::string suffix = ".s3.localhost";
    const auto colon = host.rfind(':');
    const std::string hostName = host.substr(0, colon);
    if (hostName.size() > suffix.size() && hostName.ends_with(suffix)) {
        bucket = hostName.substr(0, hostName.size() - suffix.size());
        path = path.substr(1);
    } else {
        const auto slash = path.find('/', 1);
        bucket = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    }
    const std::string key = path;
    if (bucket != options_.bucket) return refuse(404, "NoSuchBucket", "no bucket " + bucket);

    // Who: the signature, recomputed from the request as received.
    const bool presigned = param("X-Amz-Signature").has_value();
    std::string credential, signedHeaders, signature, amzDate, token, payloadHash;
    if (presigned) {
        credential = param("X-Amz-Credential").value_or("");
        signedHeaders = param("X-Amz-SignedHeaders").value_or("");
        signature = *param("X-Amz-Signature");
        amzDate = param("X-Amz-Date").value_or("");
        token = param("X-Amz-Security-Token").value_or("");
        payloadHash = "UNSIGNED-PAYLOAD";
        std::tm tm{};
        strptime(amzDate.c_str(), "%Y%m%dT%H%M%SZ", &tm);
        const long expires = std::atol(param("X-Amz-Expires").value_or("0").c_str());
        if (std::difftime(std::time(nullptr), timegm(&tm)) > expires)
            return refuse(403, "AccessDenied", "Request has expired");
    } else {
        const std::string authorization = request.get_header_value("Authorization");
        if (!authorization.starts_with("AWS4-HMAC-SHA256 "))
            return refuse(403, "AccessDenied", "no signature");
        credential = field(authorization, "Credential=");
        signedHeaders = field(authorization, "SignedHeaders=");
        signature = field(authorization, "Signature=");
        amzDate = request.get_header_value("x-amz-date");
        token = request.get_header_value("x-amz-security-token");
        payloadHash = request.get_header_value("x-amz-content-sha256");
        if (payloadHash != "UNSIGNED-PAYLOAD" && payloadHash != fnd::sha256Hex(body))
            return refuse(400, "XAmzContentSHA256Mismatch", "the body does not hash to its claim");
        if (signedHeaders.find("x-amz-security-token") == std::string::npos && !token.empty())
            return refuse(403, "AccessDenied", "the token is not signed");
    }
    const std::string scope = options_.accessKey + '/' + amzDate.substr(0, 8) + '/' + options_.region + "/s3/aws4_request";
    if (credential != scope) return refuse(403, "InvalidAccessKeyId", "credential " + credential);
    if (token != options_.sessionToken) return refuse(403, "InvalidToken", "The provided token is malformed");
    if (expired_) return refuse(400, "ExpiredToken", "The provided token has expired.");

    Pairs canonicalQuery;
    for (const auto& [name, value] : query)
        if (name != "X-Amz-Signature") canonicalQuery.emplace_back(awsEscape(name, false), awsEscape(value, false));
    std::sort(canonicalQuery.begin(), canonicalQuery.end());
    std::string canonical = method + '\n' + awsEscape(percentDecode(rawPath), true) + '\n';
    for (std::size_t i = 0; i < canonicalQuery.size(); ++i)
        canonical += (i ? "&" : "") + canonicalQuery[i].first + '=' + canonicalQuery[i].second;
    canonical += '\n';
    std::stringstream names(signedHeaders);
    for (std::string name; std::getline(names, name, ';');) {
        if (!request.has_header(name)) return refuse(403, "AccessDenied", "signed header " + name + " missing");
        canonical += fnd::text::lowercaseString(name) + ':' + request.get_header_value(name) + '\n';
    }
    canonical += '\n' + signedHeaders + '\n' + payloadHash;
    const std::string toSign = "AWS4-HMAC-SHA256\n" + amzDate + '\n' + scope.substr(scope.find('/') + 1) + '\n' +
                               fnd::sha256Hex(canonical);
    auto signingKey = fnd::hmacSHA256("AWS4" + options_.secretKey, amzDate.substr(0, 8));
    signingKey = fnd::hmacSHA256(signingKey, options_.region);
    signingKey = fnd::hmacSHA256(signingKey, "s3");
    signingKey = fnd::hmacSHA256(signingKey, "aws4_request");
    if (fnd::hexLower(fnd::hmacSHA256(signingKey, toSign)) != signature)
        return refuse(403, "SignatureDoesNotMatch", "canonical request:\n" + canonical);

    // What.
    const auto uploadId = param("uploadId");
    const auto partNumber = param("partNumber");
    std::string operation;
    if (method == "POST" && param("uploads")) operation = "initiate";
    else if (method == "PUT" && partNumber && uploadId) operation = "part";
    else if (method == "GET" && uploadId) operation = "list";
    else if (method == "POST" && uploadId) operation = "complete";
    else if (method == "DELETE" && uploadId) operation = "abort";
    else if (method == "GET") operation = "get";
    else return refuse(405, "MethodNotAllowed", method + " " + target);
    const int number = partNumber ? std::atoi(partNumber->c_str()) : 0;

    std::function<void(const std::string&, int)> hook;
    Gate* held = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        hook = state_->hook;
        if (operation == "part") {
            if (auto found = state_->arrived.find(number); found != state_->arrived.end()) {
                found->second->open();
                state_->arrived.erase(found);
            }
            if (auto found = state_->held.find(number); found != state_->held.end()) {
                held = found->second;
                state_->held.erase(found);
            }
        }
    }
    if (hook) hook(operation, number);
    if (held) held->wait();
    if (expired_) return refuse(400, "ExpiredToken", "The provided token has expired.");
    bool failing = false;
    {
        std::lock_guard lock(state_->mutex);
        if (auto found = state_->failing.find(operation); found != state_->failing.end()) {
            state_->failing.erase(found);
            failing = true;
        }
    }
    if (failing) return refuse(500, "InternalError", "We encountered an internal error. Please try again.");

    std::lock_guard lock(state_->mutex);
    auto upload = uploadId ? state_->uploads.find(*uploadId) : state_->uploads.end();
    if (uploadId && (upload == state_->uploads.end() || upload->second.key != key)) {
        response.status = 404;
        response.set_content(errorXml("NoSuchUpload", "The specified upload does not exist."), "application/xml");
        ++state_->counts.refused;
        return "NoSuchUpload";
    }
    if (operation == "initiate") {
        ++state_->counts.initiate;
        const std::string id = "upload-" + std::to_string(state_->nextId++);
        state_->uploads[id] = Upload{key, id, {}};
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InitiateMultipartUploadResult><Bucket>" +
                                 bucket + "</Bucket><Key>" + fnd::text::markupEscaped(key) + "</Key><UploadId>" + id +
                                 "</UploadId></InitiateMultipartUploadResult>",
                             "application/xml");
    } else if (operation == "part") {
        ++state_->counts.part;
        if (number < 1 || number > 10000) {
            response.status = 400;
            response.set_content(errorXml("InvalidArgument", "part number"), "application/xml");
            return operation;
        }
        upload->second.parts[number] = body;
        response.set_header("ETag", '"' + fnd::md5Hex(body) + '"');
    } else if (operation == "list") {
        ++state_->counts.list;
        if (!listsParts_) {
            response.status = 501;
            response.set_content(errorXml("NotImplemented", "A header you provided implies functionality that is not implemented"),
                                 "application/xml");
            return operation;
        }
        const int marker = std::atoi(param("part-number-marker").value_or("0").c_str());
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListPartsResult><Bucket>" + bucket +
                          "</Bucket><Key>" + fnd::text::markupEscaped(key) + "</Key><UploadId>" + *uploadId + "</UploadId>";
        int listed = 0, last = 0;
        bool truncated = false;
        for (const auto& [n, bytes] : upload->second.parts) {
            if (n <= marker) continue;
            if (listed == options_.listPageSize) {
                truncated = true;
                break;
            }
            xml += "<Part><PartNumber>" + std::to_string(n) + "</PartNumber><ETag>&quot;" + fnd::md5Hex(bytes) +
                   "&quot;</ETag><Size>" + std::to_string(bytes.size()) + "</Size></Part>";
            ++listed;
            last = n;
        }
        xml += std::string("<IsTruncated>") + (truncated ? "true" : "false") + "</IsTruncated>";
        if (truncated) xml += "<NextPartNumberMarker>" + std::to_string(last) + "</NextPartNumberMarker>";
        xml += "</ListPartsResult>";
        response.set_content(xml, "application/xml");
    } else if (operation == "complete") {
        ++state_->counts.complete;
        // <Part><PartNumber>n</PartNumber><ETag>"x"</ETag></Part>, read plainly.
        std::vector<std::pair<int, std::string>> named;
        for (std::size_t at = body.find("<Part>"); at != std::string::npos; at = body.find("<Part>", at + 1)) {
            const auto numberAt = body.find("<PartNumber>", at) + 12;
            const auto etagAt = body.find("<ETag>", at) + 6;
            std::string etag = body.substr(etagAt, body.find("</ETag>", etagAt) - etagAt);
            for (std::string entity = "&quot;"; etag.find(entity) != std::string::npos;)
                etag.replace(etag.find(entity), entity.size(), "\"");
            named.emplace_back(std::atoi(body.c_str() + numberAt), etag);
        }
        std::string assembled;
        for (std::size_t i = 0; i < named.size(); ++i) {
            const auto& [n, etag] = named[i];
            if (i && n <= named[i - 1].first) {
                response.status = 400;
                response.set_content(errorXml("InvalidPartOrder", "parts must be ascending and unique"),
                                     "application/xml");
                ++state_->counts.refused;
                return operation;
            }
            auto part = upload->second.parts.find(n);
            if (part == upload->second.parts.end() || etag != '"' + fnd::md5Hex(part->second) + '"') {
                response.status = 400;
                response.set_content(errorXml("InvalidPart", "part " + std::to_string(n)), "application/xml");
                ++state_->counts.refused;
                return operation;
            }
            assembled += part->second;
        }
        if (named.empty()) {
            response.status = 400;
            response.set_content(errorXml("MalformedXML", "no parts"), "application/xml");
            return operation;
        }
        state_->objects[key] = std::move(assembled);
        state_->uploads.erase(upload);
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CompleteMultipartUploadResult><Key>" + fnd::text::markupEscaped(key) +
                                 "</Key></CompleteMultipartUploadResult>",
                             "application/xml");
    } else if (operation == "abort") {
        ++state_->counts.abort;
        state_->uploads.erase(upload);
        response.status = 204;
    } else {
        ++state_->counts.get;
        auto found = state_->objects.find(key);
        if (found == state_->objects.end()) {
            response.status = 404;
            response.set_content(errorXml("NoSuchKey", "The specified key does not exist."), "application/xml");
            return operation;
        }
        response.set_content(found->second, "application/octet-stream");
    }
    return operation;
}

} // namespace testsupport
