#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>

namespace av {

void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_FATAL);
    });
}

namespace {

bool isLoopbackName(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (!host.empty() && host.back() == '.') host.pop_back();
    constexpr std::string_view kLocalhost = "localhost";
    return host == kLocalhost || (host.size() > kLocalhost.size() + 1 && host.ends_with(kLocalhost) &&
                                  host[host.size() - kLocalhost.size() - 1] == '.');
}

} // namespace

int openInput(AVFormatContext** format, const std::string& location, AVDictionary** options) {
    const std::size_t schemeEnd = location.find("://");
    std::string scheme = schemeEnd == std::string::npos ? std::string() : location.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "http" && scheme != "https")
        return avformat_open_input(format, location.c_str(), nullptr, options);

    AVDictionary* ours = nullptr;
    if (options) av_dict_copy(&ours, *options, 0);
    // What a network address leads to (a playlist's entries, its keys) stays on the network: a
    // playlist naming a file on this device is not read.
    if (!av_dict_get(ours, "protocol_whitelist", nullptr, 0))
        av_dict_set(&ours, "protocol_whitelist", "http,https,tcp,tls,crypto", 0);
    // A playlist without its end tag is still growing (a server preparing a video as it plays):
    // it plays from its first segment, not from a few before its last as a broadcast would.
    if (!av_dict_get(ours, "live_start_index", nullptr, 0)) av_dict_set(&ours, "live_start_index", "0", 0);
    std::string address = location;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(location.find_first_of("/?#", authorityStart), location.size());
    const std::string authority = location.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t colon = authority.find(':');
    // An address with credentials or a bracketed literal names no loopback name.
    if (authority.find_first_of("@[") == std::string::npos && isLoopbackName(authority.substr(0, colon))) {
        const std::string port = colon == std::string::npos ? std::string() : authority.substr(colon);
        address = scheme + "://127.0.0.1" + port + location.substr(authorityEnd);
        std::string headers = "Host: " + authority + "\r\n";
        if (const AVDictionaryEntry* given = av_dict_get(ours, "headers", nullptr, 0)) headers += given->value;
        av_dict_set(&ours, "headers", headers.c_str(), 0);
    }
    const int result = avformat_open_input(format, address.c_str(), nullptr, &ours);
    if (options) {
        av_dict_free(options);
        *options = ours;
    } else {
        av_dict_free(&ours);
    }
    return result;
}

AVCodecContext* openStreamDecoder(const AVStream* stream, int threads) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->pkt_timebase = stream->time_base;
    context->thread_count = threads;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

int streamRotation(const AVStream* stream) {
    double degrees = 0;
    std::size_t size = 0;
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (matrix && size >= 9 * sizeof(std::int32_t)) {
        // The matrix turns counter-clockwise; we answer the clockwise turn.
        degrees = -av_display_rotation_get(matrix);
    } else if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
        degrees = std::atof(tag->value);
    }
    if (!std::isfinite(degrees)) return 0;
    long quarter = std::lround(degrees / 90.0) % 4;
    return int((quarter + 4) % 4) * 90;
}

namespace {

constexpr double kMatrixOne = 65536.0; // 16.16

} // namespace

gfx::AffineTransform streamTransform(const AVStream* stream) {
    std::size_t size = 0;
    const auto* m = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!m || size < 9 * sizeof(std::int32_t)) return {};
    return {m[0] / kMatrixOne, m[1] / kMatrixOne, m[3] / kMatrixOne,
            m[4] / kMatrixOne, m[6] / kMatrixOne, m[7] / kMatrixOne};
}

void setStreamTransform(AVStream* stream, const gfx::AffineTransform& t, double tx, double ty) {
    auto* m = reinterpret_cast<std::int32_t*>(
        av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
    if (!m) return;
    const auto fixed = [](double v) { return std::int32_t(std::lround(v * kMatrixOne)); };
    m[0] = fixed(t.a), m[1] = fixed(t.b), m[2] = 0;
    m[3] = fixed(t.c), m[4] = fixed(t.d), m[5] = 0;
    m[6] = fixed(tx), m[7] = fixed(ty);
    m[8] = 1 << 30; // 2.30
}

namespace {

// The sound and picture streams that make up the movie (a cover picture does not).
bool isMovieStream(const AVStream* stream) {
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

std::int64_t mediaStart(const AVFormatContext* format) {
    std::int64_t start = std::numeric_limits<std::int64_t>::max();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (!isMovieStream(stream) || stream->start_time == AV_NOPTS_VALUE) continue;
        start = std::min(start, av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q));
    }
    if (start != std::numeric_limits<std::int64_t>::max()) return start;
    return format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
}

std::int64_t mediaLength(const AVFormatContext* format) {
    std::int64_t start = std::numeric_limits<std::int64_t>::max();
    std::int64_t end = std::numeric_limits<std::int64_t>::min();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (!isMovieStream(stream)) continue;
        if (stream->start_time == AV_NOPTS_VALUE || stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
            continue;
        std::int64_t first = av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
        start = std::min(start, first);
        end = std::max(end, first + av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q));
    }
    if (end > start) return end - start;
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) return AV_NOPTS_VALUE;
    // A stream list's duration is the sum of its segments' lengths, whatever stamp the first
    // begins at (an MPEG-TS segment's is 1.4 s): the length itself.
    if (format->iformat && std::strcmp(format->iformat->name, "hls") == 0) return format->duration;
    // No stream tells its length (Matroska): the container's duration runs from zero to the end,
    // so the stretch before the first stamp is not part of the file.
    if (format->start_time != AV_NOPTS_VALUE && format->start_time > 0 && format->duration > format->start_time)
        return format->duration - format->start_time;
    return format->duration;
}

} // namespace av
