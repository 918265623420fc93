#pragma once
// The common audio track: the stream's decoder opened at set-up. The software track does the rest.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrack.h"

class FFTrackAudio : public FFTrack {
public:
    using FFTrack::FFTrack;

    bool setup() override;
    bool setupAudioCodec();
};
