#include "External/Pellomar/PellomarData/ServerInterface.h"

#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/File.h"
#include "External/Pellomar/PellomarData/SettingsStreaming.h"
#include "External/Pellomar/PellomarData/VideoOptions.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/HTTPHeaderFields.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Foundation/XMLParser.h"

namespace {

// Every POST of the protocol says multipart, even with a plain XML body.
constexpr const char* kContentType = "multipart/form-data; boundary=0xKhTmLbOuNdArY";
constexpr double kTimeout = 15.0;

std::string header(const fnd::HTTPHeaderFields& headers, const std::string& name) {
    return headers.value(name).value_or("");
}

// The tracks the reply lists under "tb-<kind>stream.<n>.*".
std::vector<FileStreamInfo> streams(const fnd::HTTPHeaderFields& headers, const std::string& kind,
                                    int count) {
    std::vector<FileStreamInfo> list;
    for (int n = 0; n < count; ++n) {
        const std::string prefix = fnd::format("tb-%@stream.%d.", kind, n);
        FileStreamInfo info;
        info.streamID = headers.value(prefix + "id");
        info.locale = header(headers, prefix + "locale");
        info.descr = header(headers, prefix + "descr");
        info.techDescr = header(headers, prefix + "techdescr");
        list.push_back(std::move(info));
    }
    return list;
}

void applyMetadata(File& file, const fnd::HTTPHeaderFields& headers) {
    if (auto text = headers.value("tb-durationseconds")) {
        double seconds = fnd::text::doubleValue(*text);
        FND_LOG_DEBUG("ServerInterface", "Duration %f [%s]", seconds, text->c_str());
        if (seconds > 0) file.setDuration(seconds);
    }
    if (headers.contains("tb-width") && headers.contains("tb-height")) {
        double width = fnd::text::doubleValue(header(headers, "tb-width"));
        double height = fnd::text::doubleValue(header(headers, "tb-height"));
        if (width > 0 && height > 0) file.setVideoSize({width, height});
    }
    if (auto count = headers.value("tb-videostreamcount"))
        file.setVideoStreams(streams(headers, "video", fnd::text::intValue(*count)));
    if (auto count = headers.value("tb-audiostreamcount"))
        file.setAudioStreams(streams(headers, "audio", fnd::text::intValue(*count)));
    if (auto count = headers.value("tb-subtitlestreamcount"); count && fnd::text::intValue(*count) > 0) {
        std::vector<FileStreamInfo> list = {{std::nullopt, "", fnd::localized("None"), ""}};
        auto listed = streams(headers, "subtitle", fnd::text::intValue(*count));
        list.insert(list.end(), listed.begin(), listed.end());
        file.setSubtitleStreams(std::move(list));
    }
}

} // namespace

struct ServerInterface::Reply {
    fnd::Data body;
    fnd::HTTPHeaderFields headers;
};

ServerInterface::ServerInterface(std::string host, int port)
    : host_(std::move(host)), port_(port), baseURL_(fnd::format("http://%@:%i", host_, port_)),
      streaming_(std::make_shared<SettingsStreaming>()) {}

std::optional<std::string> ServerInterface::sessionID() const {
    std::lock_guard guard(lock_);
    return sessionID_;
}

void ServerInterface::setSessionID(std::optional<std::string> sessionID) {
    std::lock_guard guard(lock_);
    sessionID_ = std::move(sessionID);
}

std::optional<std::string> ServerInterface::serverVersion() const {
    std::lock_guard guard(lock_);
    return serverVersion_;
}

void ServerInterface::setServerVersion(std::optional<std::string> version) {
    std::lock_guard guard(lock_);
    serverVersion_ = std::move(version);
}

bool ServerInterface::supportsVideoOptions() const {
    auto version = serverVersion();
    return !version || DeviceType::compareVersions(*version, "1.0.0") >= 0;
}

bool ServerInterface::supportsWebVVT() const {
    auto version = serverVersion();
    return (!version || DeviceType::compareVersions(*version, "1.4") >= 0) && DeviceType::is6OrHigher();
}

std::shared_ptr<SettingsStreaming> ServerInterface::streaming() const {
    std::lock_guard guard(lock_);
    return streaming_;
}

void ServerInterface::setStreaming(std::shared_ptr<SettingsStreaming> streaming) {
    std::lock_guard guard(lock_);
    streaming_ = std::move(streaming);
}

std::optional<fnd::URL> ServerInterface::addressFor(const std::string& word, const std::string& path) const {
    std::string address =
        fnd::format("%@/%@%@", baseURL_, word, fnd::text::stringByAddingPercentEscapes(path).value_or(""));
    if (auto session = sessionID())
        address +=
            fnd::format("%@SessionID=%@", address.find('?') == std::string::npos ? "?" : "&", *session);
    return fnd::URL::parse(address);
}

std::optional<ServerInterface::Reply>
ServerInterface::postThumbnailRequest(const std::string& word, const std::string& path, int width, int height,
                                      float seconds, float fraction) const {
    auto url = addressFor(word, path);
    if (!url) return std::nullopt;

    std::string body = "<Pellomar>\n";
    body += fnd::format("\t\t<resolution width=\"%i\" height=\"%i\"/>\n", width, height);
    if (fraction > 0)
        body += fnd::format("\t\t<TimeOffset percent=\"%f\" seconds=\"%i\"></TimeOffset>\n", double(fraction),
                            int(seconds));
    else
        body += fnd::format("\t\t<TimeOffset seconds=\"%i\"></TimeOffset>\n", int(seconds));
    body += "</Pellomar>\n";

    fnd::URLRequest request(*url, fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            kTimeout);
    request.setHTTPMethod("POST");
    request.setValue(kContentType, "Content-Type");
    request.setHTTPBody(fnd::Data(body.begin(), body.end()));
    std::optional<fnd::HTTPURLResponse> response;
    std::optional<fnd::URLError> error;
    auto data = fnd::URLConnection::sendSynchronousRequest(request, &response, &error);
    if (!data) {
        FND_LOG_WARNING("ServerInterface", "HTTPRequest Error ! %s",
                        error ? error->localizedDescription().c_str() : "");
        return std::nullopt;
    }
    Reply reply{std::move(*data), {}};
    if (response) reply.headers = response->allHeaderFields();
    return reply;
}

gfx::Image::Ptr ServerInterface::thumbnailForFile(File& file, int width, int height, float seconds,
                                                  float fraction) {
    File* target = &file;
    if (file.isDirectory()) {
        if (auto image = thumbnailForFolder(file, width, height, seconds, fraction)) return image;
        if (auto children = file.subItems()) {
            for (const auto& child : *children)
                if (child && !child->isDirectory()) {
                    target = child.get();
                    break;
                }
        }
    }
    auto reply =
        postThumbnailRequest("video/thumbnails", target->absolutePath(), width, height, seconds, fraction);
    if (!reply) return nullptr;
    // The figures belong to the item asked about, also when a folder's video answered for it.
    applyMetadata(file, reply->headers);
    return gfx::Image::fromData(reply->body);
}

gfx::Image::Ptr ServerInterface::thumbnailForFolder(File& folder, int width, int height, float seconds,
                                                    float fraction) {
    if (!folder.isDirectory()) return nullptr;
    auto reply = postThumbnailRequest("video/folder/thumbnail", folder.absolutePath(), width, height, seconds,
                                      fraction);
    return reply ? gfx::Image::fromData(reply->body) : nullptr;
}

namespace {

// The text of the reply's first "URL" element.
class PlayReplyReader : public fnd::XMLParserDelegate {
public:
    std::optional<std::string> url;

    void didStartElement(fnd::XMLParser&, const std::string& name,
                         const std::map<std::string, std::string>&) override {
        if (name == "URL" && !url) inURL_ = true, url = std::string();
    }
    void didEndElement(fnd::XMLParser&, const std::string& name) override {
        if (name == "URL") inURL_ = false;
    }
    void foundCharacters(fnd::XMLParser&, const std::string& text) override {
        if (inURL_) *url += text;
    }
    void foundCDATA(fnd::XMLParser&, const std::string& text) override {
        if (inURL_) *url += text;
    }

private:
    bool inURL_ = false;
};

} // namespace

namespace {

// The identifier of the track at `index` of `list`; none for a missing or empty list or an index
// outside it.
std::optional<std::string> streamAt(const File::StreamList& list, std::int32_t index) {
    if (!list || index < 0 || std::size_t(index) >= list->size()) return std::nullopt;
    return (*list)[std::size_t(index)].streamID;
}

} // namespace

std::optional<std::string> ServerInterface::playFile(File& file) {
    std::optional<fnd::URL> url;
    if (auto* job = dynamic_cast<ConvertFile*>(&file)) {
        // A finished conversion is asked for by its file name on the server, without the session
        // query its download address carries.
        std::string name = "/" + fnd::text::lastPathComponent(job->downloadURL().value_or(""));
        if (auto query = name.find("?SessionID="); query != std::string::npos) name.erase(query);
        url = addressFor("video/playcached", name);
    } else {
        url = addressFor("video/play", file.absolutePath());
    }
    if (!url) return std::nullopt;

    auto settings = streaming();
    VideoOptions options(settings ? settings->quality() : 0);
    const bool wifi = fnd::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
                      fnd::Reachability::Status::ReachableViaWiFi;
    options.setupForStreaming(file, wifi);

    std::optional<std::string> audio, video, subtitle;
    if (supportsVideoOptions()) {
        if (!file.audioStreams() && !file.videoStreams()) thumbnailForFile(file, 4, 4, 1.0f);
        audio = streamAt(file.audioStreams(), file.selectedAudioStreamIndex());
        video = streamAt(file.videoStreams(), file.selectedVideoStreamIndex());
    }
    // The first subtitle record stands for none.
    if (supportsWebVVT() && file.selectedSubtitleStreamIndex() > 0)
        subtitle = streamAt(file.subtitleStreams(), file.selectedSubtitleStreamIndex());

    const fnd::Size own = file.videoSize();
    const fnd::Size size = options.videoSize();
    std::string body = "<Pellomar>\n";
    body += fnd::format("\t\t<Resolution width=\"%i\" height=\"%i\" aspect=\"%0.6f\"/>\n", int(size.width),
                        int(size.height), own.width / own.height);
    body += fnd::format("\t\t<Bitrate target=\"%i\" tolerance=\"%i\"/>\n", options.bitrate(),
                        int(double(options.bitrate()) * 1.2));
    if (video && subtitle)
        body += fnd::format("\t\t<Streams Audio=\"%@\" Video=\"%@\" Subtitle=\"%@\"/>\n", audio.value_or(""), *video,
                            *subtitle);
    else if (video)
        body += fnd::format("\t\t<Streams Audio=\"%@\" Video=\"%@\"/>\n", audio.value_or(""), *video);
    if (file.playWithoutConversion()) body += "\t\t<PlayWithoutConversion/>\n";
    body += "</Pellomar>\n";
    fnd::URLRequest request(*url, fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            kTimeout);
    request.setHTTPMethod("POST");
    request.setValue(kContentType, "Content-Type");
    request.setHTTPBody(fnd::Data(body.begin(), body.end()));
    std::optional<fnd::URLError> error;
    auto data = fnd::URLConnection::sendSynchronousRequest(request, nullptr, &error);
    if (!data) {
        FND_LOG_WARNING("ServerInterface", "HTTPRequest Error ! %s",
                        error ? error->localizedDescription().c_str() : "");
        return std::nullopt;
    }
    PlayReplyReader reader;
    fnd::XMLParser parser(std::string(data->begin(), data->end()));
    parser.parse(reader);
    if (!reader.url) return std::nullopt;
    const std::string address = fnd::text::trimWhitespaceAndNewlines(*reader.url);
    if (address.empty()) return std::nullopt;
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = address.find('/', start);
        parts.push_back(address.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() >= 6) file.setUniqueID(parts[5]);
    return fnd::text::stringByAddingPercentEscapes(address);
}

void ServerInterface::deleteConvertFile(const ConvertFile& job) {
    // Each segment is escaped whole: a "?" or "#" in a file name must not cut the path short and
    // name another file.
    const std::string plain = job.downloadPath();
    if (plain.empty()) return; // a job without an address names nothing on the server
    std::string path;
    for (std::size_t start = 0;;) {
        const std::size_t slash = plain.find('/', start);
        path += fnd::text::percentEncodedComponent(std::string_view(plain).substr(start, slash - start));
        if (slash == std::string::npos) break;
        path += '/';
        start = slash + 1;
    }
    std::string address = fnd::format("%@/%@%@", baseURL_, "video/convertdelete/", path);
    if (auto session = sessionID()) address += fnd::format("?SessionID=%@", *session);
    auto url = fnd::URL::parse(address);
    if (!url) return;
    fnd::URLRequest request(*url, fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            kTimeout);
    // The server's answer says nothing the client acts on; a failure only goes to the console.
    std::optional<fnd::URLError> error;
    if (!fnd::URLConnection::sendSynchronousRequest(request, nullptr, &error))
        FND_LOG_WARNING("ServerInterface", "HTTPRequest Error ! %s",
                        error ? error->localizedDescription().c_str() : "");
}

std::shared_ptr<SettingsConversion> ServerInterface::conversion() const {
    std::lock_guard guard(lock_);
    return conversion_;
}

void ServerInterface::setConversion(std::shared_ptr<SettingsConversion> conversion) {
    std::lock_guard guard(lock_);
    conversion_ = std::move(conversion);
}
