#include "Platform/Media/AssetExportSession.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Media/StreamDecoder.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace av {

namespace {

constexpr const char* kLogComponent = "AssetExportSession";

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct ProfileLevel {
    const char* profile;
    int level;
};

std::optional<ProfileLevel> profileLevel(const std::string& name) {
    if (name == kVideoProfileLevelH264High40) return ProfileLevel{"high", 40};
    if (name == kVideoProfileLevelH264Main31) return ProfileLevel{"main", 31};
    if (name == kVideoProfileLevelH264Baseline30) return ProfileLevel{"baseline", 30};
    return std::nullopt;
}

// 4:2:0 pictures need even sides: the nearest even number, at least 2.
int evenSide(double pixels) {
    const long even = std::lround(pixels / 2) * 2;
    return int(std::max(2L, even));
}

// Everything one export opens, closed on every path.
struct Work {
    AVFormatContext* input = nullptr;
    AVFormatContext* output = nullptr;
    AVCodecContext* decoder = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* decoded = nullptr;
    AVFrame* scaled = nullptr;
    AVPacket* packet = nullptr;

    ~Work() {
        if (output) {
            if (!(output->oformat->flags & AVFMT_NOFILE)) avio_closep(&output->pb);
            avformat_free_context(output);
        }
        avformat_close_input(&input);
        avcodec_free_context(&decoder);
        avcodec_free_context(&encoder);
        sws_freeContext(scaler);
        av_frame_free(&decoded);
        av_frame_free(&scaled);
        av_packet_free(&packet);
    }
};

} // namespace

std::shared_ptr<AssetExportSession> AssetExportSession::make(std::shared_ptr<URLAsset> asset) {
    return std::shared_ptr<AssetExportSession>(new AssetExportSession(std::move(asset)));
}

std::string AssetExportSession::error() const {
    std::lock_guard guard(lock_);
    return error_;
}

void AssetExportSession::fail(std::string reason) {
    FND_LOG_ERROR(kLogComponent, "export failed: %s", reason.c_str());
    std::lock_guard guard(lock_);
    if (error_.empty()) error_ = std::move(reason);
}

void AssetExportSession::exportAsynchronouslyWithCompletionHandler(std::function<void()> handler) {
    if (started_.exchange(true)) return;
    if (!cancelled_) status_ = Status::Waiting;
    fnd::Thread::detach([self = shared_from_this(), handler = std::move(handler)] {
        fnd::Thread::current()->setName("AssetExportSession");
        if (!self->cancelled_) self->status_ = Status::Exporting;
        const bool written = self->run();
        if (written)
            self->status_ = Status::Completed;
        else
            self->status_ = self->cancelled_ ? Status::Cancelled : Status::Failed;
        if (handler) handler();
    });
}

void AssetExportSession::cancelExport() {
    cancelled_ = true;
    // One not started yet is cancelled at once (and its start only reports so); a running one sees
    // the mark between packets.
    if (!started_) status_ = Status::Cancelled;
}

bool AssetExportSession::run() {
    quietLibraryLog();
    if (cancelled_) return fail("cancelled"), false;
    if (!outputURL_ || !outputURL_->isFileURL()) return fail("no output file address"), false;
    const std::string outputPath = outputURL_->path();
    std::error_code exists;
    if (std::filesystem::exists(std::filesystem::symlink_status(outputPath, exists)))
        return fail("the output file exists: " + outputPath), false;
    if (videoSettings_.codec != kVideoCodecH264) return fail("unsupported codec " + videoSettings_.codec), false;
    const auto level = profileLevel(videoSettings_.compressionProperties.profileLevel);
    if (!level) return fail("unsupported profile " + videoSettings_.compressionProperties.profileLevel), false;

    Work work;
    const std::string source = asset_->location();
    int result = av::openInput(&work.input, source);
    if (result < 0) return fail("cannot open " + source + ": " + errorText(result)), false;
    result = avformat_find_stream_info(work.input, nullptr);
    if (result < 0) return fail("cannot read " + source + ": " + errorText(result)), false;

    int videoIndex = -1;
    for (unsigned i = 0; i < work.input->nb_streams && videoIndex < 0; ++i) {
        const AVStream* stream = work.input->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            videoIndex = int(i);
    }
    if (videoIndex < 0) return fail("no video track in " + source), false;
    AVStream* inVideo = work.input->streams[videoIndex];
    work.decoder = openStreamDecoder(inVideo, 0);
    if (!work.decoder) return fail("no decoder for the video of " + source), false;

    const int sourceWidth = inVideo->codecpar->width, sourceHeight = inVideo->codecpar->height;
    const int width = evenSide(videoSettings_.width > 0 ? videoSettings_.width : sourceWidth);
    const int height = evenSide(videoSettings_.height > 0 ? videoSettings_.height : sourceHeight);

    result = avformat_alloc_output_context2(&work.output, nullptr, outputFileType_.c_str(), outputPath.c_str());
    if (result < 0 || !work.output) return fail("unknown output type " + outputFileType_), false;

    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (!x264) return fail("FFmpeg has no libx264 encoder"), false;
    work.encoder = avcodec_alloc_context3(x264);
    AVCodecContext* enc = work.encoder;
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = inVideo->time_base;
    enc->framerate = av_guess_frame_rate(work.input, inVideo, nullptr);
    enc->sample_aspect_ratio = inVideo->codecpar->sample_aspect_ratio;
    enc->level = level->level;
    if (videoSettings_.compressionProperties.averageBitRate > 0)
        enc->bit_rate = videoSettings_.compressionProperties.averageBitRate;
    av_opt_set(enc->priv_data, "profile", level->profile, 0);
    if (work.output->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(enc, x264, nullptr);
    if (result < 0) return fail("cannot open the H.264 encoder: " + errorText(result)), false;

    AVStream* outVideo = avformat_new_stream(work.output, nullptr);
    avcodec_parameters_from_context(outVideo->codecpar, enc);
    outVideo->time_base = enc->time_base;
    if (!videoTransform_.isIdentity()) {
        // The translation moves the turned picture back into view, so it follows the new size.
        const double sx = sourceWidth > 0 ? double(width) / sourceWidth : 1;
        const double sy = sourceHeight > 0 ? double(height) / sourceHeight : 1;
        const auto& t = videoTransform_;
        setStreamTransform(outVideo, t, t.tx * (std::abs(t.c) > 0.5 ? sy : sx), t.ty * (std::abs(t.b) > 0.5 ? sx : sy));
    }

    // Sound goes across untouched, where the container can hold it.
    std::map<int, AVStream*> audio;
    for (unsigned i = 0; i < work.input->nb_streams; ++i) {
        const AVStream* in = work.input->streams[i];
        if (in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        if (avformat_query_codec(work.output->oformat, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
            FND_LOG_WARNING(kLogComponent, "a sound track the output type cannot hold is left out");
            continue;
        }
        AVStream* out = avformat_new_stream(work.output, nullptr);
        avcodec_parameters_copy(out->codecpar, in->codecpar);
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        av_dict_copy(&out->metadata, in->metadata, 0);
        audio[int(i)] = out;
    }

    result = avio_open(&work.output->pb, outputPath.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) return fail("cannot write " + outputPath + ": " + errorText(result)), false;
    // From here on the output exists and is ours: every failure below removes it.
    bool written = false;
    const auto removeOutput = [&] {
        if (written) return;
        if (work.output) avio_closep(&work.output->pb);
        std::error_code ignored;
        std::filesystem::remove(outputPath, ignored);
    };
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{removeOutput};

    AVDictionary* options = nullptr;
    if (optimizeForNetworkUse_) av_dict_set(&options, "movflags", "+faststart", 0);
    result = avformat_write_header(work.output, &options);
    av_dict_free(&options);
    if (result < 0) return fail("cannot start " + outputPath + ": " + errorText(result)), false;

    work.decoded = av_frame_alloc();
    work.scaled = av_frame_alloc();
    work.packet = av_packet_alloc();
    work.scaled->format = AV_PIX_FMT_YUV420P;
    work.scaled->width = width;
    work.scaled->height = height;
    if (av_frame_get_buffer(work.scaled, 0) < 0) return fail("out of memory"), false;
    std::int64_t lastPts = AV_NOPTS_VALUE;
    AVPacket* encoded = av_packet_alloc();
    struct FreePacket {
        AVPacket* p;
        ~FreePacket() { av_packet_free(&p); }
    } freeEncoded{encoded};

    // Drains the encoder into the file; false on a write error.
    const auto drainEncoder = [&]() -> bool {
        for (;;) {
            const int got = avcodec_receive_packet(enc, encoded);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return fail("encoding failed: " + errorText(got)), false;
            av_packet_rescale_ts(encoded, enc->time_base, outVideo->time_base);
            encoded->stream_index = outVideo->index;
            const int wrote = av_interleaved_write_frame(work.output, encoded);
            if (wrote < 0) return fail("cannot write " + outputPath + ": " + errorText(wrote)), false;
        }
    };
    // Scales and encodes every picture the decoder has ready.
    const auto drainDecoder = [&]() -> bool {
        for (;;) {
            const int got = avcodec_receive_frame(work.decoder, work.decoded);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return fail("decoding failed: " + errorText(got)), false;
            AVFrame* in = work.decoded;
            work.scaler = sws_getCachedContext(work.scaler, in->width, in->height, AVPixelFormat(in->format), width,
                                               height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!work.scaler) return fail("cannot scale the pictures"), false;
            if (av_frame_make_writable(work.scaled) < 0) return fail("out of memory"), false;
            sws_scale(work.scaler, in->data, in->linesize, 0, in->height, work.scaled->data, work.scaled->linesize);
            // The encoder needs rising stamps; a picture without one follows the last.
            std::int64_t pts = in->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE || (lastPts != AV_NOPTS_VALUE && pts <= lastPts))
                pts = lastPts == AV_NOPTS_VALUE ? 0 : lastPts + 1;
            lastPts = pts;
            work.scaled->pts = pts;
            av_frame_unref(in);
            const int sent = avcodec_send_frame(enc, work.scaled);
            if (sent < 0) return fail("encoding failed: " + errorText(sent)), false;
            if (!drainEncoder()) return false;
        }
    };

    while (true) {
        if (cancelled_ || fnd::Thread::isEnding()) return fail("cancelled"), false;
        const int read = av_read_frame(work.input, work.packet);
        if (read == AVERROR_EOF) break;
        if (read < 0) return fail("cannot read " + source + ": " + errorText(read)), false;
        const int index = work.packet->stream_index;
        if (index == videoIndex) {
            const int sent = avcodec_send_packet(work.decoder, work.packet);
            av_packet_unref(work.packet);
            // A damaged packet is skipped, as players do; the pictures around it still go.
            if (sent < 0 && sent != AVERROR(EAGAIN))
                FND_LOG_WARNING(kLogComponent, "a video packet was not decoded: %s", errorText(sent).c_str());
            if (!drainDecoder()) return false;
        } else if (auto found = audio.find(index); found != audio.end()) {
            av_packet_rescale_ts(work.packet, work.input->streams[index]->time_base, found->second->time_base);
            work.packet->stream_index = found->second->index;
            work.packet->pos = -1;
            const int wrote = av_interleaved_write_frame(work.output, work.packet);
            if (wrote < 0) return fail("cannot write " + outputPath + ": " + errorText(wrote)), false;
        } else {
            av_packet_unref(work.packet);
        }
    }
    avcodec_send_packet(work.decoder, nullptr);
    if (!drainDecoder()) return false;
    avcodec_send_frame(enc, nullptr);
    if (!drainEncoder()) return false;
    if (lastPts == AV_NOPTS_VALUE) return fail("no picture could be decoded from " + source), false;
    if (cancelled_) return fail("cancelled"), false;

    result = av_write_trailer(work.output); // with network optimisation, moves the index to the front
    if (result < 0) return fail("cannot finish " + outputPath + ": " + errorText(result)), false;
    result = avio_closep(&work.output->pb);
    if (result < 0) return fail("cannot finish " + outputPath + ": " + errorText(result)), false;
    written = true;
    return true;
}

} // namespace av
