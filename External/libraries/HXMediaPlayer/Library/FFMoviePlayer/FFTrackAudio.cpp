#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudio.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr const char* kTrackAudioLog = "FFTrackAudio";
} // namespace

bool FFTrackAudio::setup() {
    return setupAudioCodec();
}

bool FFTrackAudio::setupAudioCodec() {
    if (!avcodec_find_decoder(stream_->codecpar->codec_id)) {
        FND_LOG_WARNING(kTrackAudioLog, "no decoder for audio codec %d", int(stream_->codecpar->codec_id));
        return false;
    }
    codec_ = av::openStreamDecoder(stream_, 1);
    if (!codec_) {
        FND_LOG_WARNING(kTrackAudioLog, "could not open the audio decoder: %d", int(stream_->codecpar->codec_id));
        return false;
    }
    return true;
}
