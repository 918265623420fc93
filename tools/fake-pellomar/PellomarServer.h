#pragma once
// A stand-in for a `Pellomar` streaming server on 127.0.0.1, serving a folder of real videos on
// this machine: the announce with its PIN confirmation and sessions, folder listings of the
// folder's tree, and thumbnails drawn by ffmpeg with the video's length, size and tracks in
// "tb-" headers probed by ffprobe.
//
// It also prepares videos for playing and converts them, with ffmpeg:
//   video/play       HLS at the asked size and bitrate with the chosen tracks, "segment-%d.ts"
//                    segments of the segment length under "/video/stream/<id>/"; the answer's
//                    "URL" comes once the first segment exists, the playlist once all do. With
//                    PlayWithoutConversion the file itself under "/video/stream/<id>/<name>".
//   video/playcached a finished conversion, by its file name, the same way
//   video/stop, video/lastseektime/<id>/lastseektime, video/stream/<id>/segment-N.ts
//   video/subtitle   SubRip of the asked track, or of the sidecar "<name>.srt" (track "sidecar");
//                    "PELLOMAR_SUBTITLE_FORMAT_NOT_SUPPORTED" for picture tracks
//   video/convert    a job per request: Queued, Active (percentComplete from ffmpeg's progress),
//                    Finished with a URL to the MP4 under "/video/converted/"; kept with the
//                    client identifier it came with. video/convertstatus/ lists every job,
//                    video/convertcancel and video/convertdelete/ end them. With manual pace the
//                    jobs move only when stepped (stepConversions, or /fake/convert/step).
//   video/direct     the file itself, with the session; a lapsed session answers 403
// Stream, converted and direct files are served with Range. Stream files need no session: their
// addresses are the server's own.
//
// Switches make it misbehave on chosen requests: truncated XML, a 100 MB body, a wrong content
// type, an error status, a reply held until released, a connection cut mid-body; and the hostile
// replies: a 31 KB PNG declaring 16000 × 16000 pixels, play and conversion addresses that lead to
// a file on the client's machine or to another host, a file without a stated length that never
// ends, a reply of one byte a second, a redirection to itself, a 60 MB session identifier, and a
// root folder of a million videos. Control routes under "/fake/" do the same over HTTP for a
// person trying the application:
//   /fake/authorise                   the PIN was typed on the server
//   /fake/lapse                       the session lapses ("Session is not authorized")
//   /fake/misbehave?path=P&how=H&count=N   H: one of kMisbehaviourNames; N -1: for ever
//   /fake/behave                      every switch off
//   /fake/version?v=V                 the version the next sessions report ("" for none)
//   /fake/announce?mode=M             M: session, accepted, undecided, foreign
//   /fake/log                         the requests so far, each with its exact bytes
//   /fake/lookup?answer=A             the lookup service answers A ("" for the true answer)
//   /fake/convert/step                the conversion jobs move one step (manual pace)
//   /fake/foreign?base=B              where ForeignAddress leads ("" for the default)
//
// It can also make itself found, as a server on the network does: a record in this machine's
// service registry ("_pellomar._tcp." in "local."), an announcement datagram to 127.0.0.1 on a
// given port every few seconds ("ServerName" and "HttpPort"), and a public lookup service on a
// port of its own answering "/server/find/<its lookup name>" with "127.0.0.1,<port>".
//
// Requests of the protocol label plain XML as multipart form data; the server's library would
// refuse them before any handler, so a pre-routing step relabels them and keeps the original
// label for the log. Every member is thread-safe: requests are served on the server's threads.

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fakepellomar {

class PellomarServer {
public:
    enum class AnnounceMode {
        Session,  // a session with its identifier, lookup name, version and segment length
        Accepted, // "Accepted" and nothing else
        Undecided, // a reply of the protocol without a decision
        Foreign,  // not this protocol
    };
    enum class Misbehaviour {
        Truncated,
        Huge,
        WrongType,
        Error,
        Hold,
        Cut,
        Bomb,           // the picture: a small PNG declaring 16000 x 16000 pixels
        FileAddress,    // every address of the reply names a file on this machine ("file://")
        ForeignAddress, // every address of the reply names another host (foreignBase())
        Endless,        // a body without a stated length that never ends
        Trickle,        // the reply, one byte a second, for ever
        RedirectLoop,   // a redirection to the very address asked
        HugeSession,    // the announce opens a session of a 60 MB identifier
        HugeRoot,       // the listing holds hugeRootItems videos
    };
    // The names the console and the control route know the misbehaviours by, in their order.
    static constexpr const char* kMisbehaviourNames[] = {
        "truncated", "huge", "wrongtype", "error", "hold", "cut", "bomb", "fileurl",
        "foreign", "endless", "trickle", "redirect", "hugesession", "hugeroot"};
    static std::optional<Misbehaviour> misbehaviourNamed(const std::string& name);
    // A switch's count that never runs out.
    static constexpr int kForever = -1;

    struct Options {
        std::string media;                 // the folder served as the library's root "/"
        int port = 0;                      // 0: one the system chooses
        std::optional<std::string> pin;    // asked for until typed (authorise())
        std::optional<std::string> version = std::string("1.4"); // none: replies carry no version
        int videoSegmentLength = 10;
        std::string lookupName = "den-server";
        // Finding the server. A registry record under this name (none: not published), which
        // resolves to these addresses in order (empty: 127.0.0.1).
        std::optional<std::string> registryName;
        std::vector<std::string> registryAddresses;
        // Datagrams to 127.0.0.1:udpPort (0: none), every udpInterval seconds of real time (0:
        // only when sendAnnouncement() is called).
        int udpPort = 0;
        double udpInterval = 2.0;
        // The lookup service, on lookupPort (0: one the system chooses) when `lookup` is set.
        bool lookup = false;
        int lookupPort = 0;
        // Conversion jobs wait for stepConversions() instead of running at once.
        bool manualConversions = false;
        // The videos of a huge root listing.
        int hugeRootItems = 1'000'000;
        // Streams are prepared at this many times the pace they play (ffmpeg reads its source no
        // faster; 0: as fast as it can), as a slow server prepares a long video: playing starts
        // long before the stream is whole.
        double streamPace = 0;
    };
    // A prepared stream's playlist is first handed out once it lists this many segments (or
    // the stream is whole), so a player starting on it has some ahead of it; it then grows as
    // ffmpeg makes segments, and ends with the end tag.
    static constexpr int kPlaylistLeadSegments = 6;

    // A conversion job as the status list shows it.
    struct Conversion {
        std::string path;   // the server path of the source
        std::string client; // the client identifier it came with
        std::string status; // "Queued", "Active", "Finished" or "Failed"
        double percent = 0;
        std::string url;    // the converted file's address once finished
    };

    // One request as it arrived: method, target as sent (path and query, still escaped), the
    // Content-Type it came with and the body.
    struct Request {
        std::string method;
        std::string target;
        std::string contentType;
        std::string body;
    };

    explicit PellomarServer(Options options);
    ~PellomarServer();
    PellomarServer(const PellomarServer&) = delete;
    PellomarServer& operator=(const PellomarServer&) = delete;

    int port() const { return port_; }
    std::string baseURL() const;
    void stop();

    std::vector<Request> requests() const;
    void clearRequests();

    // The PIN was typed: the next announce opens a session.
    void authorise();
    // The current session lapses: requests are answered "Session is not authorized" until the
    // next announce.
    void lapseSession();
    // The session the last accepting announce opened ("" before one).
    std::string sessionID() const;
    void setAnnounceMode(AnnounceMode mode);
    void setVersion(std::optional<std::string> version);
    // The next `count` requests (kForever: every one) whose target contains `targetPart`
    // misbehave as told. A held request waits until release() or stop().
    void misbehave(const std::string& targetPart, Misbehaviour how, int count = 1);
    // Every switch off.
    void behave();
    void release();
    // The base of the addresses ForeignAddress hands out: "http://127.0.0.2:<port>" (this port on
    // another loopback host) unless set.
    std::string foreignBase() const;
    void setForeignBase(std::string base);

    // The announcement datagram: "ServerName" (the registry name, else "Fake") and "HttpPort".
    std::string announcement() const;
    // Sends the announcement (or these bytes) to 127.0.0.1:udpPort now.
    void sendAnnouncement(const std::optional<std::string>& bytes = std::nullopt);
    // The registry record's name as published ("Name (2)" when the name was taken); empty while
    // none is published.
    std::string registryName() const;
    // The lookup service's port (-1 without one) and its answer for the server's own name: none
    // for the true one, else the text given (a test of bad answers).
    int lookupPort() const;
    // Lookups asked so far, of any name.
    int lookupCount() const;
    void setLookupAnswer(std::optional<std::string> answer);
    std::vector<Conversion> conversions() const;
    // The streams ffmpeg is still preparing.
    int streamsPreparing() const;
    // A job the server lists as it is (no file behind it), as if another client had asked.
    void addConversion(Conversion job);
    // Manual pace: every queued job starts converting; every active one is waited for and
    // finishes. Returns when the step is done.
    void stepConversions();

    struct State;
    struct Finding;

private:
    void serve(const httplib::Request& request, httplib::Response& response);
    void startFinding();
    void stopFinding();
    // The routes that prepare, stream and convert videos; false when the request is none of them.
    bool serveMedia(const httplib::Request& request, httplib::Response& response);
    void startConversion(int id);

    Options options_;
    std::unique_ptr<State> state_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::unique_ptr<Finding> finding_;
};

} // namespace fakepellomar
