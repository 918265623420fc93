#include "External/Pellomar/PellomarData/ServerInterface.h"

#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsConversion.h"
#include "External/Pellomar/PellomarData/SettingsStreaming.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/Pellomar/PellomarData/VideoOptions.h"
#include "External/Pellomar/PellomarData/XMLParse.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/HTTPHeaderFields.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/XMLParser.h"
#include "Platform/Graphics/ImageSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace {

std::string header(const fnd::HTTPHeaderFields& headers, const std::string& name) {
    return headers.value(name).value_or("");
}

// The tracks the reply lists under "tb-<kind>stream.<n>.*": at most kMaximumStreams, and none
// after the first without an identifier, so a count from the server cannot run away.
std::vector<FileStreamInfo> streams(const fnd::HTTPHeaderFields& headers, const std::string& kind,
                                    int count) {
    std::vector<FileStreamInfo> list;
    for (int n = 0; n < std::min(count, ServerInterface::kMaximumStreams); ++n) {
        const std::string prefix = fnd::format("tb-%@stream.%d.", kind, n);
        FileStreamInfo info;
        info.streamID = headers.value(prefix + "id");
        if (!info.streamID) break;
        info.locale = header(headers, prefix + "locale");
        info.descr = header(headers, prefix + "descr");
        info.techDescr = header(headers, prefix + "techdescr");
        list.push_back(std::move(info));
    }
    return list;
}

// The text from the first "<name>" to the next "</name>"; none without both.
std::optional<std::string> replyField(std::string_view reply, std::string_view name) {
    const std::string open = "<" + std::string(name) + ">", close = "</" + std::string(name) + ">";
    const auto start = reply.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const auto end = reply.find(close, start + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(reply.substr(start + open.size(), end - start - open.size()));
}

bool replyContains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Equal to or above `minimum`, part by part; true while the version is unknown.
bool atLeast(const std::optional<std::string>& version, std::string_view minimum) {
    return !version || DeviceType::compareVersions(*version, minimum) >= 0;
}

std::string deviceTypeName() {
    if (DeviceType::isIPhone()) return "iphone";
    if (DeviceType::isiPadDevice()) return "ipad";
    if (DeviceType::isIPOD()) return "ipod";
    return fnd::Device::model();
}

std::string replyText(const fnd::Data& data) { return std::string(data.begin(), data.end()); }

// The reply's picture at no more than `longSide` pixels on its longer side (its own size for 0),
// decoded reduced where the format allows. A picture declaring more than the thumbnail bound is
// refused from its header alone.
gfx::Image::Ptr thumbnailImage(const fnd::Data& body, int longSide) {
    auto source = gfx::ImageSource::fromData(body);
    const auto properties = source ? source->properties() : std::nullopt;
    if (!properties) return nullptr;
    if ((long long)properties->pixelWidth * properties->pixelHeight > ServerInterface::kMaximumThumbnailPixels) {
        FND_LOG_WARNING("ServerInterface", "Refused a thumbnail of %i x %i pixels", properties->pixelWidth,
                        properties->pixelHeight);
        return nullptr;
    }
    gfx::ImageSource::ThumbnailOptions options;
    options.maxPixelSize = std::max(longSide, 0);
    options.transformByOrientation = true;
    auto bitmap = source->thumbnail(options);
    return bitmap ? gfx::Image::make(std::move(bitmap)) : nullptr;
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

// The latest session each server gave this process, by base address ("http://host:port").
std::mutex latestSessionsLock;
std::map<std::string, std::string>& latestSessions() {
    static std::map<std::string, std::string> sessions;
    return sessions;
}

void noteLatestSession(const std::string& baseURL, const std::optional<std::string>& session) {
    if (!session || session->empty()) return;
    std::lock_guard guard(latestSessionsLock);
    latestSessions()[baseURL] = *session;
}

} // namespace

struct ServerInterface::Reply {
    fnd::Data body;
    fnd::HTTPHeaderFields headers;
};

ServerInterface::ServerInterface(std::shared_ptr<ServerHost> host)
    : host_(host ? std::move(host) : std::make_shared<ServerHost>()),
      baseURL_(fnd::format("http://%@:%i", host_->host(), host_->port())),
      streaming_(Settings::sharedInstance().streamingPart()), conversion_(Settings::sharedInstance().conversionPart()) {}

ServerInterface::ServerInterface(std::string host, int port)
    : ServerInterface(std::make_shared<ServerHost>(std::move(host), std::string(), port)) {}

std::optional<std::string> ServerInterface::authPin() const {
    std::lock_guard guard(lock_);
    return authPin_;
}

std::optional<std::string> ServerInterface::sessionID() const {
    std::lock_guard guard(lock_);
    return sessionID_;
}

void ServerInterface::setSessionID(std::optional<std::string> sessionID) {
    noteLatestSession(baseURL_, sessionID);
    std::lock_guard guard(lock_);
    sessionID_ = std::move(sessionID);
}

std::string ServerInterface::addressWithLatestSession(const std::string& address) {
    std::size_t key = std::string::npos;
    for (const char* form : {"?SessionID=", "&SessionID="})
        if (const auto at = address.find(form); at != std::string::npos) key = std::min(key, at + std::strlen(form));
    if (key == std::string::npos) return address;
    std::string latest;
    {
        std::lock_guard guard(latestSessionsLock);
        for (const auto& [base, session] : latestSessions())
            if (address.size() > base.size() && address.compare(0, base.size(), base) == 0 && address[base.size()] == '/')
                latest = session;
    }
    if (latest.empty()) return address;
    const std::size_t end = std::min(address.find_first_of("&#", key), address.size());
    return address.substr(0, key) + latest + address.substr(end);
}

std::optional<std::string> ServerInterface::lookupName() const {
    std::lock_guard guard(lock_);
    return lookupName_;
}

std::optional<std::string> ServerInterface::serverVersion() const {
    std::lock_guard guard(lock_);
    return serverVersion_;
}

void ServerInterface::setServerVersion(std::optional<std::string> version) {
    std::lock_guard guard(lock_);
    serverVersion_ = std::move(version);
}

std::int32_t ServerInterface::videoSegmentLength() const {
    std::lock_guard guard(lock_);
    return videoSegmentLength_;
}

ServerInterface::AnnounceResult ServerInterface::announce() {
    std::string body = "<Pellomar>\n\t<Announce>\n";
    body += fnd::format("\t\t<Name>%@</Name>\n", fnd::Device::name());
    body += fnd::format("\t\t<UniqueID>%@</UniqueID>\n", DeviceUDID::uniqueGlobalDeviceIdentifier().value_or(""));
    body += fnd::format("\t\t<DeviceType>%@</DeviceType>\n", deviceTypeName());
    body += fnd::format("\t\t<Version>%@</Version>\n", fnd::Device::systemVersion());
    const fnd::Value version = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    body += fnd::format("\t\t<AppVersion>%@</AppVersion>\n", version.string() ? *version.string() : "");
    body += "\t</Announce>\n</Pellomar>\n";

    // Sent as it is: the announce opens the session the engine would otherwise add. Its reply is a
    // few short fields: one far longer is refused as it arrives, not read whole and then judged.
    HTTPRequest request;
    request.setURL(fnd::format("%@/%@", baseURL_, "video/announce/"));
    request.setMaximumReplyBytes(kMaximumAnnounceReplyBytes);
    const auto data = request.postString(body);
    const std::string reply = data ? replyText(*data) : std::string();

    if (replyContains(reply, "Unauthorized")) {
        {
            std::lock_guard guard(lock_);
            authPin_ = replyField(reply, "PIN");
        }
        fnd::NotificationCenter::defaultCenter().post(kNewAuthorisationPinNotification);
        return kAnnounceUnauthorized;
    }
    if (replyContains(reply, "Accepted")) return kAnnounceAccepted;
    if (replyContains(reply, "SessionID")) {
        auto session = replyField(reply, "SessionID");
        if (session && session->size() > kMaximumSessionIDLength) {
            FND_LOG_WARNING("ServerInterface", "Refused a session identifier of %zu bytes", session->size());
            return kAnnounceFailed;
        }
        std::lock_guard guard(lock_);
        sessionID_ = std::move(session);
        noteLatestSession(baseURL_, sessionID_);
        lookupName_ = replyField(reply, "LookupName");
        serverVersion_ = replyContains(reply, "ServerVersion") ? replyField(reply, "ServerVersion").value_or(kUnknownVersion)
                                                          : std::string(kUnknownVersion);
        videoSegmentLength_ = replyContains(reply, "VideoSegmentLength")
                                  ? fnd::text::intValue(replyField(reply, "VideoSegmentLength").value_or(""))
                                  : kDefaultVideoSegmentLength;
        return kAnnounceAccepted;
    }
    if (replyContains(reply, "<Pellomar>")) return kAnnounceUndecided;
    return kAnnounceFailed;
}

bool ServerInterface::errorForResult(std::string_view reply) {
    const auto message = replyField(reply, "ErrorMsg");
    return !message ||
           fnd::text::caseInsensitiveCompare(*message, "Session is not authorized") != fnd::text::Ordering::Same;
}

bool ServerInterface::isServerAddress(std::string_view address) const {
    const auto url = fnd::URL::parse(address);
    if (!url || !url->hasAuthority()) return false;
    const std::string scheme = fnd::text::lowercaseString(url->scheme());
    if (scheme != "http" && scheme != "https") return false;
    if (!url->user().empty() || !url->password().empty()) return false;
    if (fnd::text::caseInsensitiveCompare(url->host(), host_->host()) != fnd::text::Ordering::Same) return false;
    return url->port().value_or(scheme == "https" ? 443 : 80) == host_->port();
}

bool ServerInterface::supportsLastSeekRequestTime() const { return atLeast(serverVersion(), "0.9.9"); }
bool ServerInterface::supportsVideoOptions() const { return atLeast(serverVersion(), "1.0.0"); }
bool ServerInterface::supportsStreamingConverted() const { return atLeast(serverVersion(), "1.0.0"); }
bool ServerInterface::supportsStreamingAndDownloadingWithOutConversion() const {
    return atLeast(serverVersion(), "1.0.1");
}
bool ServerInterface::supportsWebVVT() const {
    return atLeast(serverVersion(), "1.4") && DeviceType::is6OrHigher();
}

std::string ServerInterface::conversionClientIdentifier() {
    auto account = Settings::sharedInstance().security().currentAccount();
    const std::string database = account ? account->databaseFile().value_or("") : std::string();
    return fnd::md5Hex(fnd::format("%@%@", DeviceUDID::uniqueGlobalDeviceIdentifier().value_or(""), database));
}

std::shared_ptr<SettingsStreaming> ServerInterface::streaming() const {
    std::lock_guard guard(lock_);
    return streaming_;
}

void ServerInterface::setStreaming(std::shared_ptr<SettingsStreaming> streaming) {
    std::lock_guard guard(lock_);
    streaming_ = std::move(streaming);
}

std::string ServerInterface::addressFor(const std::string& word, const std::string& path) const {
    return fnd::format("%@/%@%@", baseURL_, word, fnd::text::stringByAddingPercentEscapes(path).value_or(""));
}

HTTPRequest ServerInterface::requestFor(std::string address, std::int32_t method) const {
    HTTPRequest request;
    request.setURL(std::move(address));
    request.setMethod(method);
    request.setSessionID(sessionID());
    return request;
}

File::FileList ServerInterface::filesForFolder(const File& folder, bool withHidden, bool subItems) {
    bool complete = false;
    return filesForFolder(folder, withHidden, subItems, complete);
}

File::FileList ServerInterface::filesForFolder(const File& folder, bool withHidden, bool subItems, bool& complete) {
    complete = false;
    HTTPRequest request = requestFor(
        fnd::format("%@/%@%@?SubItems=%i", baseURL_, "video/files",
                    fnd::text::stringByAddingPercentEscapes(folder.absolutePath()).value_or(""), subItems ? 1 : 0),
        1);
    const auto data = InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    if (!data) return {};
    const std::string_view reply(reinterpret_cast<const char*>(data->data()), data->size());
    XMLParse parse(reply);
    // The parse takes the items wherever they stand; a whole listing is a complete document of the
    // server's own (a web page or an error page is none).
    complete = parse.complete() && reply.find("<Pellomar") != std::string_view::npos;
    File::FileList items = parse.files();
    if (parse.truncated())
        FND_LOG_WARNING("ServerInterface", "Listed the first %zu items of %s: the reply names more",
                        XMLParse::kMostItems, folder.absolutePath().c_str());
    for (const auto& item : items)
        item->setParentAbsolutePath(folder.absolutePath());

    auto account = Settings::sharedInstance().security().currentAccount();
    auto hidden = account ? account->hiddenFolders() : nullptr;
    if (withHidden || !hidden || hidden->empty()) return items;
    std::erase_if(items, [&](const std::shared_ptr<File>& item) {
        if (!item->isDirectory()) return false;
        const std::string name = item->filename().value_or("");
        return std::any_of(hidden->begin(), hidden->end(), [&](const std::shared_ptr<File>& entry) {
            return entry && fnd::text::caseInsensitiveCompare(entry->filename().value_or(""), name) ==
                                fnd::text::Ordering::Same;
        });
    });
    return items;
}

std::optional<ServerInterface::Reply>
ServerInterface::postThumbnailRequest(const std::string& word, const std::string& path, int width, int height,
                                      float seconds, float fraction) const {
    std::string body = "<Pellomar>\n";
    body += fnd::format("\t\t<resolution width=\"%i\" height=\"%i\"/>\n", width, height);
    if (fraction > 0)
        body += fnd::format("\t\t<TimeOffset percent=\"%f\" seconds=\"%i\"></TimeOffset>\n", double(fraction),
                            int(seconds));
    else
        body += fnd::format("\t\t<TimeOffset seconds=\"%i\"></TimeOffset>\n", int(seconds));
    body += "</Pellomar>\n";

    HTTPRequest request = requestFor(addressFor(word, path), 0);
    request.setPostData(std::move(body));
    auto data = InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    if (!data) return std::nullopt;
    return Reply{std::move(*data), request.responseHeaders()};
}

gfx::Image::Ptr ServerInterface::thumbnailForFile(File& file, int width, int height, float seconds,
                                                  float fraction) {
    auto thumbnail = fetchThumbnailForFile(file, width, height, seconds, fraction);
    if (thumbnail.applyMetadata) thumbnail.applyMetadata(file);
    return std::move(thumbnail.image);
}

ServerInterface::Thumbnail ServerInterface::fetchThumbnailForFile(const File& file, int width, int height,
                                                                  float seconds, float fraction) {
    const File* target = &file;
    if (file.isDirectory()) {
        if (auto image = thumbnailForFolder(file, width, height, seconds, fraction)) return {std::move(image), {}};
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
    if (!reply) return {};
    // The figures belong to the item asked about, also when a folder's video answered for it.
    return {thumbnailImage(reply->body, std::max(width, height)),
            [headers = std::move(reply->headers)](File& item) { applyMetadata(item, headers); }};
}

gfx::Image::Ptr ServerInterface::thumbnailForFolder(const File& folder, int width, int height, float seconds,
                                                    float fraction) {
    if (!folder.isDirectory()) return nullptr;
    auto reply = postThumbnailRequest("video/folder/thumbnail", folder.absolutePath(), width, height, seconds,
                                      fraction);
    return reply ? thumbnailImage(reply->body, std::max(width, height)) : nullptr;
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

// The item's own width over its height. An unknown size gives "nan" on the wire, as the servers
// know it; 0/0 would otherwise print with a sign on this machine.
double aspectOf(fnd::Size size) {
    const double aspect = size.width / size.height;
    return std::isnan(aspect) ? std::numeric_limits<double>::quiet_NaN() : aspect;
}

std::string resolutionLine(const VideoOptions& options, const File& file) {
    const fnd::Size size = options.videoSize();
    return fnd::format("\t\t<Resolution width=\"%i\" height=\"%i\" aspect=\"%0.6f\"/>\n", int(size.width),
                       int(size.height), aspectOf(file.videoSize()));
}

std::string bitrateLine(std::int32_t bitrate, double tolerance) {
    return fnd::format("\t\t<Bitrate target=\"%i\" tolerance=\"%i\"/>\n", bitrate,
                       int(double(bitrate) * tolerance));
}

// No Streams line without a video track; an unknown audio track goes as empty text.
std::string streamsLine(const std::optional<std::string>& audio, const std::optional<std::string>& video,
                        const std::optional<std::string>& subtitle) {
    if (!video) return {};
    if (subtitle)
        return fnd::format("\t\t<Streams Audio=\"%@\" Video=\"%@\" Subtitle=\"%@\"/>\n", audio.value_or(""), *video,
                           *subtitle);
    return fnd::format("\t\t<Streams Audio=\"%@\" Video=\"%@\"/>\n", audio.value_or(""), *video);
}

} // namespace

std::optional<std::string> ServerInterface::playFile(File& file) {
    std::string url;
    if (auto* job = dynamic_cast<ConvertFile*>(&file)) {
        // A finished conversion is asked for by its file name on the server, without the session
        // query its download address carries.
        std::string name = "/" + fnd::text::lastPathComponent(job->downloadURL().value_or(""));
        if (auto query = name.find("?SessionID="); query != std::string::npos) name.erase(query);
        url = addressFor("video/playcached", name);
    } else {
        url = addressFor("video/play", file.absolutePath());
    }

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

    std::string body = "<Pellomar>\n";
    body += resolutionLine(options, file);
    body += bitrateLine(options.bitrate(), 1.2);
    body += streamsLine(audio, video, subtitle);
    if (file.playWithoutConversion()) body += "\t\t<PlayWithoutConversion/>\n";
    body += "</Pellomar>\n";
    HTTPRequest request = requestFor(std::move(url), 0);
    request.setPostData(std::move(body));
    auto data = InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    if (!data) return std::nullopt;
    PlayReplyReader reader;
    fnd::XMLParser parser(replyText(*data));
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
    auto escaped = fnd::text::stringByAddingPercentEscapes(address);
    if (!escaped || !isServerAddress(*escaped)) {
        FND_LOG_WARNING("ServerInterface", "Refused a stream address that is not the server's own");
        return std::nullopt;
    }
    if (parts.size() >= 6) file.setUniqueID(parts[5]);
    return escaped;
}

std::string ServerInterface::directDownloadUrl(const File& file) const {
    return fnd::format("%@/%@%@?SessionID=%@", baseURL_, "video/direct",
                       fnd::text::stringByAddingPercentEscapes(file.absolutePath()).value_or(""),
                       sessionID().value_or(""));
}

std::optional<std::string> ServerInterface::subtitleForFile(const File& file, const std::string& streamID) {
    HTTPRequest request = requestFor(addressFor("video/subtitle", file.absolutePath()), 0);
    request.setPostData("<Pellomar>\n" + fnd::format("\t\t<ID>%@</ID>\n", streamID) + "</Pellomar>\n");
    auto data = InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    if (!data) return std::nullopt;
    // UTF-8 first, then ASCII (which UTF-8 already covers): any other bytes are not text.
    std::string text = replyText(*data);
    if (!fnd::text::isValidUTF8(text)) return std::nullopt;
    return text;
}

bool ServerInterface::stopFile(const File& file) {
    HTTPRequest request = requestFor(addressFor("video/stop", file.absolutePath()), 1);
    InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    return true;
}

double ServerInterface::lastSeekRequestTime(const File& file) {
    HTTPRequest request = requestFor(
        fnd::format("%@/%@/%@/lastseektime", baseURL_, "video/lastseektime", file.uniqueID().value_or("")), 1);
    auto data = InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    if (!data) return 0;
    return fnd::text::intValue(replyField(replyText(*data), "SuccessMsg").value_or(""));
}

void ServerInterface::touchSegment(std::int32_t segment, const File& file) {
    HTTPRequest request = requestFor(fnd::format("%@/%@/%@/segment-%i.ts", baseURL_, "video/stream",
                                                 file.uniqueID().value_or(""), segment),
                                     1);
    InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
}

void ServerInterface::convertFile(File& file) {
    const fnd::Size own = file.videoSize();
    if (own.width == 0 || own.height == 0) thumbnailForFile(file, 32, 32, 30.0f);

    auto settings = conversion();
    VideoOptions options(settings ? settings->quality() : 0);
    options.setupForConversion(file);

    if (!file.audioStreams() && !file.videoStreams()) {
        auto current = InterfaceEngine::sharedInstance().currentInterface();
        (current ? *current : *this).thumbnailForFile(file, 4, 4, 1.0f);
    }
    const auto audio = streamAt(file.audioStreams(), file.selectedAudioStreamIndex());
    const auto video = streamAt(file.videoStreams(), file.selectedVideoStreamIndex());

    std::string body = "<Pellomar>\n";
    // No line feed after this one: the servers read the lines as they come.
    body += fnd::format("\t\t<ClientIdentifier>%@</ClientIdentifier>", conversionClientIdentifier());
    body += resolutionLine(options, file);
    body += bitrateLine(options.bitrate(), 1.1);
    body += streamsLine(audio, video, std::nullopt);
    body += "</Pellomar>\n";
    HTTPRequest request = requestFor(addressFor("video/convert", file.absolutePath()), 0);
    request.setPostData(std::move(body));
    InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
}

std::vector<std::shared_ptr<ConvertFile>> ServerInterface::convertingFiles() {
    HTTPRequest request = requestFor(fnd::format("%@/%@", baseURL_, "video/convertstatus/"), 1);
    auto data = InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
    if (!data) return {};
    XMLParse parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    const std::string session = sessionID().value_or("");
    const std::string client = conversionClientIdentifier();
    std::vector<std::shared_ptr<ConvertFile>> jobs;
    for (const auto& job : parse.convertFiles()) {
        if (job->clientIdentifier() != client && job->clientIdentifier() != "*") continue;
        if (job->downloadURL() && !isServerAddress(*job->downloadURL())) {
            FND_LOG_WARNING("ServerInterface", "Refused a conversion address that is not the server's own");
            job->setDownloadURL(std::nullopt);
        }
        if (job->downloadURL() && !replyContains(*job->downloadURL(), "SessionID"))
            job->setDownloadURL(fnd::format("%@?SessionID=%@", *job->downloadURL(), session));
        jobs.push_back(job);
    }
    return jobs;
}

void ServerInterface::cancelConvertFile(const ConvertFile& job) {
    HTTPRequest request = requestFor(addressFor("video/convertcancel", job.absolutePath()), 1);
    InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
}

fnd::Size ServerInterface::resizeVideoSize(fnd::Size video, fnd::Size maximum) {
    return VideoOptions::resizeVideoSize(video, maximum);
}

std::int32_t ServerInterface::calculateBitRateForQuality(double factor, fnd::Size size, std::int32_t max) {
    return VideoOptions::calculateBitRateForQuality(factor, size, max);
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
    // The server's answer says nothing the client acts on.
    HTTPRequest request = requestFor(fnd::format("%@/%@%@", baseURL_, "video/convertdelete/", path), 1);
    InterfaceEngine::sharedInstance().executeAndValidateRequest(request);
}

std::shared_ptr<SettingsConversion> ServerInterface::conversion() const {
    std::lock_guard guard(lock_);
    return conversion_;
}

void ServerInterface::setConversion(std::shared_ptr<SettingsConversion> conversion) {
    std::lock_guard guard(lock_);
    conversion_ = std::move(conversion);
}
