#pragma once
// Video clips for the frame and duration tests, made with the ffmpeg command from raw pictures we
// write ourselves, and what ffprobe and ffmpeg say about them (the references we check against).
//
// Every clip shows, for each whole second s, one flat colour secondColour(s) below a white band
// over the top quarter of the stored picture: the colour tells which second a picture comes from,
// the band where its top went.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct RGB {
    int r = 0, g = 0, b = 0;
};

// A distinct colour for each of the first 64 seconds.
RGB secondColour(int second);

struct ClipSpec {
    std::string name = "clip.mp4"; // the extension chooses the container
    int width = 160;
    int height = 90;
    int seconds = 3;
    int fps = 1;
    // Encoder options; H.264 unless told.
    std::string codec = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
    bool audioFirst = false; // an audio stream ahead of the video stream
    int rotate = 0;          // a "rotate" value written on the video stream afterwards
    // Sound tracks after the video, tagged "eng", "fra", "deu"... in turn, and a SubRip subtitle
    // tagged "eng" (the container must hold them: ".mkv").
    int audioTracks = 0;
    bool subtitle = false;
    // A picture subtitle (PGS) tagged "fra" after those, whose cues hold no picture: enough for
    // whatever looks at the track's codec.
    bool pictureSubtitle = false;
};

// The clip in `dir`; its path, or empty when ffmpeg failed.
std::string makeClip(const std::filesystem::path& dir, const ClipSpec& spec);
// A clip with sound only.
std::string makeAudioOnlyClip(const std::filesystem::path& dir, const std::string& name = "sound.m4a");
// A copy of a file, named `name` beside it, that ends after the fraction `keep` (0..1) of its bytes
// (of the bytes from the first occurrence of `after` on, when given: the cut then spares the
// headers before it).
std::string truncatedCopy(const std::string& path, double keep, const std::string& name,
                          const std::string& after = {});

// ffprobe's container duration in seconds.
std::optional<double> probeDuration(const std::string& path);
// ffprobe's frame rate of the first video stream (frames per second).
std::optional<double> probeFrameRate(const std::string& path);
// The picture `ffmpeg -ss seconds -i path -frames:v 1` gives, at width × height (0 × 0: its own
// size, upright as ffmpeg turns it), as packed RGB bytes.
std::vector<std::uint8_t> ffmpegFrame(const std::string& path, double seconds, int width, int height);

} // namespace testsupport
