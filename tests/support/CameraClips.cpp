#include "support/CameraClips.h"

#include "support/Command.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string makeCameraClip(const std::filesystem::path& dir, const CameraClipSpec& spec) {
    const std::string path = (dir / spec.name).string();
    const std::string plain = (dir / ("plain-" + spec.name)).string();
    const std::string seconds = std::to_string(spec.seconds);
    // The picture is made a pixel larger, then cut to size in full chroma: odd sizes stay odd.
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" +
                          std::to_string(spec.width + 1) + "x" + std::to_string(spec.height + 1) +
                          ":rate=" + std::to_string(spec.fps) + ":duration=" + seconds + " ";
    if (spec.audio) command += "-f lavfi -i sine=frequency=440:duration=" + seconds + " -c:a aac ";
    const bool odd = spec.width % 2 || spec.height % 2;
    command += "-vf format=" + std::string(odd ? "yuv444p" : "yuv420p") + ",crop=" + std::to_string(spec.width) +
               ":" + std::to_string(spec.height) + ":0:0 -c:v libx264 -preset ultrafast -threads 1 -b:v " +
               std::to_string(spec.bitRate) + " -f mov " + shellQuote(plain);
    if (runCommand(command).status != 0) return {};
    // Tags go on in a stream copy: an encode would turn the pictures instead of tagging them.
    std::string tag = "ffmpeg -nostdin -v error -y -i " + shellQuote(plain) + " -map 0 -c copy ";
    if (!spec.make.empty()) tag += "-metadata make=" + shellQuote(spec.make) + " ";
    if (spec.rotate) tag += "-metadata:s:v:0 rotate=" + std::to_string(spec.rotate) + " ";
    tag += "-f mov " + shellQuote(path);
    const bool ok = runCommand(tag).status == 0;
    std::filesystem::remove(plain);
    return ok ? path : std::string();
}

std::map<std::string, std::string> probeMovie(const std::string& path) {
    const auto result = runCommand("ffprobe -v error -show_format -show_streams -of flat=s=. " + shellQuote(path));
    std::map<std::string, std::string> found;
    if (result.status != 0) return found;
    std::map<std::string, std::string> raw;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        raw[line.substr(0, equals)] = value;
    }
    // streams.stream.N.key → v<n>.key / a<n>.key, counting each kind on its own.
    std::map<std::string, std::string> kinds;
    int videos = 0, audios = 0;
    for (int n = 0;; ++n) {
        const std::string prefix = "streams.stream." + std::to_string(n) + ".";
        const auto type = raw.find(prefix + "codec_type");
        if (type == raw.end()) break;
        kinds[prefix] = type->second == "video" ? "v" + std::to_string(videos++)
                        : type->second == "audio" ? "a" + std::to_string(audios++)
                                                  : "o" + std::to_string(n);
    }
    for (const auto& [key, value] : raw) {
        if (key.starts_with("format.tags.")) {
            found["format.tag:" + key.substr(12)] = value;
        } else if (key.starts_with("format.")) {
            found[key] = value;
        } else {
            for (const auto& [prefix, kind] : kinds) {
                if (!key.starts_with(prefix)) continue;
                std::string rest = key.substr(prefix.size());
                // The turn sits in the first side data entry of the stream.
                if (rest.ends_with(".rotation")) rest = "rotation";
                found[kind + "." + rest] = value;
            }
        }
    }
    return found;
}

std::string topLevelBoxes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string boxes;
    for (;;) {
        unsigned char header[8];
        if (!in.read(reinterpret_cast<char*>(header), 8)) break;
        std::uint64_t size = (std::uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        std::uint64_t headerSize = 8;
        if (size == 1) {
            unsigned char large[8];
            if (!in.read(reinterpret_cast<char*>(large), 8)) break;
            size = 0;
            for (unsigned char byte : large) size = size << 8 | byte;
            headerSize = 16;
        }
        if (!boxes.empty()) boxes += " ";
        boxes += std::string(reinterpret_cast<char*>(header) + 4, 4);
        if (size == 0) break; // runs to the end
        if (size < headerSize) break;
        in.seekg(std::streamoff(size - headerSize), std::ios::cur);
    }
    return boxes;
}

} // namespace testsupport
