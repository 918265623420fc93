#pragma once
// Decoded sound ready for the output: interleaved floats at the output's rate and channel count,
// with where it sits on the movie's time line.

#include <vector>

struct FFAudioFrame {
    float position = 0; // seconds
    float duration = 0; // seconds
    std::vector<float> samples;
};
