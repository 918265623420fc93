#pragma once
// The requests to one streaming server, as the connection engine keeps it for the server now
// connected. The media items use its thumbnail request, whose reply also tells a video's duration,
// picture size and tracks.
//
// Requests run synchronously on the calling thread (a background thread: up to 15 s each).
// Thread-safe: the session identifier may be replaced while requests run.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ConvertFile;
class File;
class SettingsConversion;
class SettingsStreaming;

class ServerInterface {
public:
    // The server at host:port, addressed as "http://<host>:<port>".
    ServerInterface(std::string host, int port);

    const std::string& baseURL() const { return baseURL_; }
    std::optional<std::string> sessionID() const;
    void setSessionID(std::optional<std::string> sessionID);
    // The server's version as its session reply gave it; none while unknown, when every feature
    // gate below answers true.
    std::optional<std::string> serverVersion() const;
    void setServerVersion(std::optional<std::string> version);
    // Track choice in play requests (1.0.0 and later).
    bool supportsVideoOptions() const;
    // Subtitle tracks in play requests (1.4 and later, on system 6 or later).
    bool supportsWebVVT() const;

    // The playback quality settings play requests follow (the streaming client's own until the
    // application hands over an account's).
    std::shared_ptr<SettingsStreaming> streaming() const;
    void setStreaming(std::shared_ptr<SettingsStreaming> streaming);
    // The conversion settings of the account using the server (none until one is handed over).
    std::shared_ptr<SettingsConversion> conversion() const;
    void setConversion(std::shared_ptr<SettingsConversion> conversion);

    // The server's frame of the item at `seconds` (or at `fraction` of its length when above 0),
    // width × height; the reply's duration, picture size and track lists are written to the item.
    // For a directory: the folder's own thumbnail, else that of its first video. Null when the
    // server does not answer or sends no image (the item keeps its figures then).
    gfx::Image::Ptr thumbnailForFile(File& file, int width, int height, float seconds, float fraction = 0);
    // A folder's thumbnail; null at once for an item that is not a directory.
    gfx::Image::Ptr thumbnailForFolder(File& folder, int width, int height, float seconds,
                                       float fraction = 0);

    // Asks the server to prepare the item for playing ("video/play" and its path, or
    // "video/playcached" and the file name of a finished conversion) at the frame size and bitrate
    // of the streaming quality, with the chosen tracks, and answers the stream address of the
    // reply's "URL", percent-escaped; none without a reply or without "URL". May first fetch the
    // item's track lists. The address's sixth "/"-part, when it has one, becomes the item's unique
    // identifier.
    std::optional<std::string> playFile(File& file);

    // Asks the server to delete the converted file of the job ("video/convertdelete/" and the job's
    // download path). The reply is read and not looked at.
    void deleteConvertFile(const ConvertFile& job);

private:
    struct Reply;
    // "<base>/<word><escaped path>" with the session as the query key "SessionID"; none when the
    // address does not parse.
    std::optional<fnd::URL> addressFor(const std::string& word, const std::string& path) const;
    // POSTs the thumbnail body to "<base>/<word><escaped path>" with the session; none when the
    // transport fails.
    std::optional<Reply> postThumbnailRequest(const std::string& word, const std::string& path, int width,
                                              int height, float seconds, float fraction) const;

    std::string host_;
    int port_ = 0;
    std::string baseURL_;
    mutable std::mutex lock_;
    std::optional<std::string> sessionID_;
    std::optional<std::string> serverVersion_;
    std::shared_ptr<SettingsStreaming> streaming_;
    std::shared_ptr<SettingsConversion> conversion_;
};
