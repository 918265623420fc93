#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudio.h"

#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>

bool FFTrackAudio::setup() {
    if (!setupAudioCodec()) {
        std::fprintf(stderr, "FFMoviePlayer: !setupAudioCodec\n");
        return false;
    }
    return true;
}

bool FFTrackAudio::setupAudioCodec() {
    if (!avcodec_find_decoder(stream_->codecpar->codec_id)) {
        std::fprintf(stderr, "Error: Could not find decoder for audio codec %d\n", int(stream_->codecpar->codec_id));
        return false;
    }
    codec_ = av::openStreamDecoder(stream_, 1);
    if (!codec_) {
        std::printf("ERROR: Could not open audio decoder: %d\n", int(stream_->codecpar->codec_id));
        return false;
    }
    return true;
}
