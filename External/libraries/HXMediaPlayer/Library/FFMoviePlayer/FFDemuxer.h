#pragma once
// The movie player's reading of one container: it opens the movie, chooses the streams that play
// (the last stream of video that is not a cover picture, the last stream of sound), hands out their
// packets one at a time and seeks. Packets of other streams of these kinds are read and dropped
// here; streams of every other kind are dropped by FFmpeg's demuxer.
//
// Times count from the movie's start (av::mediaStart), as everywhere else in the vault: a clip
// whose first stamp is at 1000 s hands out packets from 0 s, lasts its own length and seeks on
// that time line.
//
// Threads: made, used and destroyed on the player's decode thread only.

#include <cstdint>
#include <functional>
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

class FFDemuxer {
public:
    enum class Read {
        Packet,  // a packet of a chosen stream is in the caller's packet
        Pending, // a network stream has nothing yet: try again later
        Ended,   // end of file or an error: nothing more comes
    };

    FFDemuxer() = default;
    ~FFDemuxer();
    FFDemuxer(const FFDemuxer&) = delete;
    FFDemuxer& operator=(const FFDemuxer&) = delete;

    // Opens a path or a network address and chooses the streams. False (logged) when the movie
    // cannot be opened, its streams cannot be found, or it has no stream of video. While it opens,
    // `giveUp` is asked now and then (when given): true abandons the opening, so an address that
    // accepts and never answers cannot hold the caller.
    bool open(const std::string& location, std::function<bool()> giveUp = {});
    // Closes the container; the streams handed out are gone.
    void close();

    AVStream* videoStream() const;
    AVStream* audioStream() const;
    int videoIndex() const { return videoIndex_; }
    int audioIndex() const { return audioIndex_; }
    // Plays on without sound: the stream of sound is dropped by the demuxer from now on.
    void dropAudio();
    // The movie's length in seconds, from its start; 0 when unknown.
    double duration() const;

    // The next packet of a chosen stream. A packet of sound gets a decoding time stamp that never
    // goes back (and is never negative), as the sound's queue expects.
    Read read(AVPacket* packet);
    // Moves reading to the key frame of the stream of video at or before `microseconds` (on the
    // movie's time line, from its start), else to the first one after it, else to the start.
    // False when the container cannot seek at all.
    bool seek(std::int64_t microseconds);

private:
    static int interrupted(void* demuxer);
    // Moves the packet's stamps onto the movie's time line.
    void fromStart(AVPacket* packet) const;

    AVFormatContext* format_ = nullptr;
    std::function<bool()> giveUp_; // only while opening
    int videoIndex_ = -1, audioIndex_ = -1;
    std::int64_t lastAudioDts_ = 0;
    std::int64_t start_ = 0; // the movie's first stamp, AV_TIME_BASE units
};
