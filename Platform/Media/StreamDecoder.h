#pragma once
// Opens FFmpeg's decoder for one stream of an open container: the codec context is made from the
// stream's parameters and knows the stream's time base. Shared by every reader of media here (the
// still-picture decoder and the movie player's tracks), so decoders are set up one way.

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVStream;

namespace av {

// An open decoder context the caller frees with avcodec_free_context; null when FFmpeg has no
// decoder for the stream's codec or it cannot be opened. `threads` is FFmpeg's thread count (0:
// as many as it likes).
AVCodecContext* openStreamDecoder(const AVStream* stream, int threads);

// The clockwise turn (0, 90, 180 or 270 degrees) that shows the stream's pictures upright, from its
// display matrix, else its "rotate" tag; 0 when it declares none.
int streamRotation(const AVStream* stream);

// Where a movie's time begins, in AV_TIME_BASE units: the first stamp of its first sound or picture
// stream (a clip may begin at 1000 s); 0 when no stream tells. Every reader counts times from here.
std::int64_t mediaStart(const AVFormatContext* format);
// The movie's length in AV_TIME_BASE units, from mediaStart to the last stream's end, as FFmpeg
// itself reckons it when a container says nothing; AV_NOPTS_VALUE when unknown. Containers count
// their own duration differently when the first stamp is far from zero (MP4 and Matroska count
// from zero, MPEG-TS from the first stamp), so the streams decide.
std::int64_t mediaLength(const AVFormatContext* format);

} // namespace av
