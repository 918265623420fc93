#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

FFTrack::FFTrack(AVStream* stream, int index) : stream_(stream), streamIndex_(index) {}

FFTrack::~FFTrack() {
    avcodec_free_context(&codec_);
}
