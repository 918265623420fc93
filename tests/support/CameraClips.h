#pragma once
// Movies as a phone's camera leaves them, for the export and upload-copy tests: made by the ffmpeg
// command (a moving test picture, a tone when asked), then tagged with a maker and a turn by a
// stream copy, so the tags are exactly the container's. And what ffprobe says of a movie.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

struct CameraClipSpec {
    std::string name = "camera.mov";
    int width = 1280;
    int height = 720;
    double seconds = 1;
    int fps = 10;
    int bitRate = 2'000'000; // asked of the encoder; the file's own rate is what ffprobe reads
    std::string make = "Apple"; // the container's "make" tag; empty: none
    int rotate = 0;             // a turn written as the video's display matrix
    bool audio = true;          // a 440 Hz AAC tone beside the pictures
};

// The clip in `dir`; its path, or empty when ffmpeg failed.
std::string makeCameraClip(const std::filesystem::path& dir, const CameraClipSpec& spec);

// ffprobe's view of a movie: "format.<key>" and "<v|a><n>.<key>" for the nth video or sound
// stream's entries (codec_name, width, height, bit_rate, profile, level, rotation, duration...),
// "format.tag:<key>" for the container's tags. Empty when ffprobe cannot read the file.
std::map<std::string, std::string> probeMovie(const std::string& path);

// The file's top-level box types in order ("ftyp", "moov", "mdat"...).
std::string topLevelBoxes(const std::string& path);

} // namespace testsupport
