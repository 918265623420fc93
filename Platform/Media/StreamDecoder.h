#pragma once
// Opens FFmpeg's decoder for one stream of an open container: the codec context is made from the
// stream's parameters and knows the stream's time base. Shared by every reader of media here (the
// still-picture decoder and the movie player's tracks), so decoders are set up one way.

struct AVCodecContext;
struct AVStream;

namespace av {

// An open decoder context the caller frees with avcodec_free_context; null when FFmpeg has no
// decoder for the stream's codec or it cannot be opened. `threads` is FFmpeg's thread count (0:
// as many as it likes).
AVCodecContext* openStreamDecoder(const AVStream* stream, int threads);

// The clockwise turn (0, 90, 180 or 270 degrees) that shows the stream's pictures upright, from its
// display matrix, else its "rotate" tag; 0 when it declares none.
int streamRotation(const AVStream* stream);

} // namespace av
