#pragma once
// The requests to one streaming server: the announce that opens a session (or asks for the PIN
// the server shows), the version gates, folder listings, and the thumbnail request whose reply
// also tells a video's duration, picture size and tracks; then playing and conversions. The
// connection engine keeps one as its current interface.
//
// Requests run synchronously on the calling thread (a background thread: up to 15 s each). All
// but the announce go through InterfaceEngine::executeAndValidateRequest, which adds the session
// and notices a lapsed one. Thread-safe: the session fields may be replaced while requests run.

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ConvertFile;
class HTTPRequest;
class ServerHost;
class SettingsConversion;
class SettingsStreaming;

// Posted on the announcing thread when the server asks for its PIN (no object, no user info).
inline constexpr const char* kNewAuthorisationPinNotification = "newAuthorisationPinNotification";

class ServerInterface {
public:
    enum AnnounceResult : std::int32_t {
        kAnnounceUnauthorized = 0, // the server shows a PIN to confirm this device with
        kAnnounceAccepted = 1,
        kAnnounceUndecided = 2, // the server answered without a decision
        kAnnounceFailed = 3,    // no answer, or not this protocol
    };
    static constexpr int kDefaultVideoSegmentLength = 5;
    static constexpr const char* kUnknownVersion = "0.9.8"; // a session reply without a version
    // Tracks of one kind a thumbnail reply may list; more are ignored.
    static constexpr int kMaximumStreams = 64;
    // The most pixels a thumbnail reply's picture may declare: a few kilobytes of PNG can declare
    // gigabytes of pixels, so a larger one is refused before anything is decoded.
    static constexpr long long kMaximumThumbnailPixels = 4096LL * 4096;
    // The longest session identifier taken from an announce reply; a longer one fails the announce
    // (it would be copied into every request).
    static constexpr std::size_t kMaximumSessionIDLength = 1024;
    // An announce reply holds a status, a session, a name and two numbers.
    static constexpr std::int64_t kMaximumAnnounceReplyBytes = 64 * 1024;

    // The server at the host's address, "http://<host>:<port>". The quality settings are the
    // streaming client's saved ones (Settings) until the application hands over an account's.
    explicit ServerInterface(std::shared_ptr<ServerHost> host);
    ServerInterface(std::string host, int port);

    const std::shared_ptr<ServerHost>& host() const { return host_; }
    const std::string& baseURL() const { return baseURL_; }
    // The PIN of the last "Unauthorized" reply.
    std::optional<std::string> authPin() const;
    std::optional<std::string> sessionID() const;
    // Also the latest session of this server, as addressWithLatestSession() gives it.
    void setSessionID(std::optional<std::string> sessionID);
    // A server may replace the session at every announce, and the engine announces every few
    // seconds to keep the connection: an address made earlier with a "SessionID" query (a
    // conversion's download address, a queued download's) would be refused by then. This is the
    // address with the latest session this process got from its server (by base address), or
    // unchanged when it has no such query or comes from no server that gave one. Any thread.
    static std::string addressWithLatestSession(const std::string& address);
    std::optional<std::string> lookupName() const;
    // The server's version as its session reply gave it; none while unknown, when every feature
    // gate below answers true.
    std::optional<std::string> serverVersion() const;
    void setServerVersion(std::optional<std::string> version);
    // Seconds of one stream segment.
    std::int32_t videoSegmentLength() const;

    // Greets the server with this device's name, identifier, type and versions (no session, not
    // validated). Accepted with a session: its identifier, the server's lookup name, version and
    // segment length are kept. Unauthorised: the PIN is kept and
    // kNewAuthorisationPinNotification posted on this thread.
    AnnounceResult announce();
    // False exactly when the reply's "ErrorMsg" says the session is not authorised.
    static bool errorForResult(std::string_view reply);
    // Whether an address the server handed over (a stream, a converted file) may be used: http or
    // https on this server's own host and port, without credentials. Anything else (a file on this
    // device, another host) is refused, so that neither local files nor the session leave here.
    bool isServerAddress(std::string_view address) const;

    // Version gates: the server's version is at least the one named.
    bool supportsLastSeekRequestTime() const;                      // 0.9.9
    bool supportsVideoOptions() const;                             // 1.0.0: track choice in play requests
    bool supportsStreamingConverted() const;                       // 1.0.0
    bool supportsStreamingAndDownloadingWithOutConversion() const; // 1.0.1
    bool supportsWebVVT() const;                                   // 1.4, on system 6 or later

    // Marks the conversions this client started: MD5 of the device identifier and the current
    // streaming account's database name.
    static std::string conversionClientIdentifier();

    // The folder's items in reply order, each with the folder's path as parent path, and with
    // subItems their first level of sub-items. Unless withHidden, folders the current streaming
    // account hides (by name, ignoring case) are left out; videos never are. Empty without a reply.
    File::FileList filesForFolder(const File& folder, bool withHidden = false, bool subItems = true);
    // The same listing, telling whether the server gave a whole one: `complete` is false for no
    // reply, an error status, a reply cut short (whose items before the cut are listed) or one
    // that is no listing at all, so a screen can tell a broken listing from an empty folder.
    File::FileList filesForFolder(const File& folder, bool withHidden, bool subItems, bool& complete);

    // The playback quality settings play requests follow (the streaming client's own until the
    // application hands over an account's).
    std::shared_ptr<SettingsStreaming> streaming() const;
    void setStreaming(std::shared_ptr<SettingsStreaming> streaming);
    // The conversion settings of the account using the server (none until one is handed over).
    std::shared_ptr<SettingsConversion> conversion() const;
    void setConversion(std::shared_ptr<SettingsConversion> conversion);

    // The server's frame of the item at `seconds` (or at `fraction` of its length when above 0),
    // width × height, decoded no larger than that (its longer side), and null for a picture that
    // declares more than kMaximumThumbnailPixels; the reply's duration, picture size and track
    // lists are written to the item.
    // For a directory: the folder's own thumbnail, else that of its first video. Null when the
    // server does not answer or sends no image (the item keeps its figures then).
    gfx::Image::Ptr thumbnailForFile(File& file, int width, int height, float seconds, float fraction = 0);
    // The same exchange, leaving the item alone: the reply's figures come back as a step that
    // writes them to an item (empty without a reply), for a worker whose item other threads read,
    // which hands that step to the item's readers' thread (the main one).
    struct Thumbnail {
        gfx::Image::Ptr image;
        std::function<void(File&)> applyMetadata;
    };
    Thumbnail fetchThumbnailForFile(const File& file, int width, int height, float seconds, float fraction = 0);
    // A folder's thumbnail; null at once for an item that is not a directory.
    gfx::Image::Ptr thumbnailForFolder(const File& folder, int width, int height, float seconds,
                                       float fraction = 0);

    // Asks the server to prepare the item for playing ("video/play" and its path, or
    // "video/playcached" and the file name of a finished conversion) at the frame size and bitrate
    // of the streaming quality, with the chosen tracks, and answers the stream address of the
    // reply's "URL", percent-escaped; none without a reply, without "URL" or for an address that is
    // not the server's own (isServerAddress). May first fetch the
    // item's track lists. The address's sixth "/"-part, when it has one, becomes the item's unique
    // identifier.
    std::optional<std::string> playFile(File& file);
    // The address the item downloads from as it is ("video/direct"), with the session; sends
    // nothing.
    std::string directDownloadUrl(const File& file) const;
    // The SubRip text of the item's subtitle track `streamID`; none without a reply or when the
    // bytes are neither UTF-8 nor ASCII.
    std::optional<std::string> subtitleForFile(const File& file, const std::string& streamID);
    // Tells the server to stop preparing the item; always true.
    bool stopFile(const File& file);
    // The server's time of the last seek in the item's prepared stream, in seconds (0 without).
    double lastSeekRequestTime(const File& file);
    // Marks a segment of the item's prepared stream as wanted; the reply is not looked at.
    void touchSegment(std::int32_t segment, const File& file);

    // Sends the item for conversion at the conversion quality, with the chosen tracks; may first
    // fetch the item's size and track lists. The reply is not looked at: the next status list
    // shows the job.
    void convertFile(File& file);
    // The server's conversion jobs of this client and of every client ("*"), in reply order, each
    // download address with the session; empty without a reply. A job whose address is not the
    // server's own (isServerAddress) is listed without one, and never gets the session.
    std::vector<std::shared_ptr<ConvertFile>> convertingFiles();
    // Asks the server to delete the converted file of the job ("video/convertdelete/" and the job's
    // download path). The reply is read and not looked at.
    void deleteConvertFile(const ConvertFile& job);
    // Asks the server to cancel the job ("video/convertcancel" and its path); the reply is not
    // looked at.
    void cancelConvertFile(const ConvertFile& job);

    // The same helpers as VideoOptions has.
    static fnd::Size resizeVideoSize(fnd::Size video, fnd::Size maximum);
    static std::int32_t calculateBitRateForQuality(double factor, fnd::Size size, std::int32_t max);

private:
    struct Reply;
    // "<base>/<word><escaped path>".
    std::string addressFor(const std::string& word, const std::string& path) const;
    // A request of this session for the address.
    HTTPRequest requestFor(std::string address, std::int32_t method) const;
    // POSTs the thumbnail body to "<base>/<word><escaped path>" through the engine; none when the
    // transport fails.
    std::optional<Reply> postThumbnailRequest(const std::string& word, const std::string& path, int width,
                                              int height, float seconds, float fraction) const;

    std::shared_ptr<ServerHost> host_;
    std::string baseURL_;
    mutable std::mutex lock_;
    std::optional<std::string> authPin_;
    std::optional<std::string> sessionID_;
    std::optional<std::string> lookupName_;
    std::optional<std::string> serverVersion_;
    std::int32_t videoSegmentLength_ = kDefaultVideoSegmentLength;
    std::shared_ptr<SettingsStreaming> streaming_;
    std::shared_ptr<SettingsConversion> conversion_;
};
