#include "support/MediaClips.h"

#include "support/Command.h"

#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

const char* kQuiet = "ffmpeg -v error -nostdin -y -threads 1 ";

bool run(const std::string& commandLine) {
    return runCommand(commandLine + " </dev/null 2>/dev/null").status == 0;
}

} // namespace

RGB secondColour(int second) {
    // Four levels a channel, red counting fastest: 64 colours, each at least 60 apart from every
    // other in some channel, so no compression error mixes two seconds up.
    auto level = [](int n) { return 40 + (n % 4) * 60; };
    return {level(second), level(second / 4), level(second / 16)};
}

std::string makeClip(const std::filesystem::path& dir, const ClipSpec& spec) {
    // The pictures as 16 × 8 raw RGB, two white rows on top; ffmpeg scales them to size without
    // smoothing, so the band keeps a sharp edge.
    const int w = 16, h = 8;
    std::string raw = (dir / (spec.name + ".rgb")).string();
    {
        std::ofstream out(raw, std::ios::binary);
        for (int s = 0; s < spec.seconds; ++s) {
            RGB c = secondColour(s);
            for (int f = 0; f < spec.fps; ++f)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        char px[3] = {char(y < 2 ? 255 : c.r), char(y < 2 ? 255 : c.g),
                                      char(y < 2 ? 255 : c.b)};
                        out.write(px, 3);
                    }
        }
    }
    std::string path = (dir / spec.name).string();
    const bool tracks = spec.audioTracks > 0 || spec.subtitle || spec.pictureSubtitle;
    std::string encoded = spec.rotate ? (dir / ("unturned-" + spec.name)).string()
                          : tracks    ? (dir / ("plain-" + spec.name)).string()
                                      : path;
    std::string command = kQuiet;
    if (spec.audioFirst)
        command += "-f lavfi -i sine=frequency=440:duration=" + std::to_string(spec.seconds) + " ";
    command +=
        "-f rawvideo -pix_fmt rgb24 -s 16x8 -r " + std::to_string(spec.fps) + " -i " + shellQuote(raw) + " ";
    if (spec.audioFirst) command += "-map 0:a -map 1:v -c:a aac -shortest ";
    command +=
        "-vf scale=" + std::to_string(spec.width) + ":" + std::to_string(spec.height) + ":flags=neighbor ";
    command += "-threads 1 " + spec.codec + " " + shellQuote(encoded);
    bool ok = run(command);
    std::filesystem::remove(raw);
    if (ok && spec.rotate) {
        ok = run(std::string(kQuiet) + "-i " + shellQuote(encoded) +
                 " -c copy -metadata:s:v:0 rotate=" + std::to_string(spec.rotate) + " " + shellQuote(path));
        std::filesystem::remove(encoded);
    }
    if (ok && tracks) {
        static const char* kLanguages[] = {"eng", "fra", "deu", "spa", "ita", "nld"};
        std::string command = std::string(kQuiet) + "-i " + shellQuote(encoded) + " ";
        for (int a = 0; a < spec.audioTracks; ++a)
            command += "-f lavfi -i sine=frequency=" + std::to_string(330 + 110 * a) +
                       ":duration=" + std::to_string(spec.seconds) + " ";
        std::string srt = (dir / (spec.name + ".srt")).string();
        if (spec.subtitle) {
            std::ofstream(srt) << "1\n00:00:00,000 --> 00:00:01,000\nHello\n";
            command += "-i " + shellQuote(srt) + " ";
        }
        std::string sup = (dir / (spec.name + ".sup")).string();
        if (spec.pictureSubtitle) {
            // Two display sets of a presentation graphics stream, each a composition with no
            // object and its end segment.
            std::ofstream out(sup, std::ios::binary);
            const auto be = [&](std::uint32_t value, int bytes) {
                for (int i = bytes - 1; i >= 0; --i) out.put(char((value >> (8 * i)) & 0xFF));
            };
            for (std::uint32_t set = 0; set < 2; ++set) {
                const std::uint32_t pts = 90000 * (set + 1);
                out << "PG";
                be(pts, 4), be(0, 4), be(0x16, 1), be(11, 2);
                be(std::uint32_t(spec.width), 2), be(std::uint32_t(spec.height), 2), be(0x10, 1), be(set, 2);
                be(set == 0 ? 0x80 : 0, 1), be(0, 1), be(0, 1), be(0, 1);
                out << "PG";
                be(pts, 4), be(0, 4), be(0x80, 1), be(0, 2);
            }
            command += "-i " + shellQuote(sup) + " ";
        }
        command += "-map 0:v ";
        for (int a = 0; a < spec.audioTracks; ++a)
            command += "-map " + std::to_string(a + 1) + ":a ";
        if (spec.subtitle) command += "-map " + std::to_string(spec.audioTracks + 1) + ":s ";
        if (spec.pictureSubtitle)
            command += "-map " + std::to_string(spec.audioTracks + (spec.subtitle ? 2 : 1)) + ":s ";
        command += "-c:v copy -c:a aac ";
        if (spec.subtitle) command += "-c:s:0 srt ";
        if (spec.pictureSubtitle) command += "-c:s:" + std::to_string(spec.subtitle ? 1 : 0) + " copy ";
        for (int a = 0; a < spec.audioTracks; ++a)
            command += "-metadata:s:a:" + std::to_string(a) + " language=" + kLanguages[a % 6] + " ";
        if (spec.subtitle) command += "-metadata:s:s:0 language=eng ";
        if (spec.pictureSubtitle) command += "-metadata:s:s:" + std::to_string(spec.subtitle ? 1 : 0) + " language=fra ";
        ok = run(command + shellQuote(path));
        std::filesystem::remove(encoded);
        std::filesystem::remove(srt);
        std::filesystem::remove(sup);
    }
    return ok ? path : std::string();
}

std::string makeAudioOnlyClip(const std::filesystem::path& dir, const std::string& name) {
    std::string path = (dir / name).string();
    bool ok =
        run(std::string(kQuiet) + "-f lavfi -i sine=frequency=440:duration=2 -c:a aac " + shellQuote(path));
    return ok ? path : std::string();
}

std::string truncatedCopy(const std::string& path, double keep, const std::string& name,
                          const std::string& after) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = after.empty() ? 0 : bytes.find(after);
    if (start == std::string::npos) start = 0;
    std::size_t length = start + std::size_t(double(bytes.size() - start) * keep);
    std::string out = (std::filesystem::path(path).parent_path() / name).string();
    std::ofstream(out, std::ios::binary).write(bytes.data(), std::streamsize(length));
    return out;
}

std::optional<double> probeDuration(const std::string& path) {
    auto result =
        runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + shellQuote(path));
    if (result.status != 0 || result.output.empty()) return std::nullopt;
    try {
        return std::stod(result.output);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<double> probeFrameRate(const std::string& path) {
    auto result =
        runCommand("ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate -of csv=p=0 " +
                   shellQuote(path));
    auto slash = result.output.find('/');
    if (result.status != 0 || slash == std::string::npos) return std::nullopt;
    try {
        double num = std::stod(result.output.substr(0, slash)),
               den = std::stod(result.output.substr(slash + 1));
        if (den == 0) return std::nullopt;
        return num / den;
    } catch (...) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> ffmpegFrame(const std::string& path, double seconds, int width, int height) {
    std::string command =
        std::string(kQuiet) + "-ss " + std::to_string(seconds) + " -i " + shellQuote(path) + " -frames:v 1 ";
    if (width > 0 && height > 0)
        command += "-s " + std::to_string(width) + "x" + std::to_string(height) + " ";
    command += "-f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    auto result = runCommand(command);
    if (result.status != 0) return {};
    return std::vector<std::uint8_t>(result.output.begin(), result.output.end());
}

} // namespace testsupport
