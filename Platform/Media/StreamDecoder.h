#pragma once
// Opens FFmpeg's decoder for one stream of an open container: the codec context is made from the
// stream's parameters and knows the stream's time base. Shared by every reader of media here (the
// still-picture decoder and the movie player's tracks), so decoders are set up one way.

#include "Platform/Graphics/AffineTransform.h"

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVStream;

namespace av {

// FFmpeg reports every damaged packet and every file it cannot place on standard error; our own
// log says what went wrong. Keeps only the fatal messages, unless somebody in the process already
// chose a level. Every reader and writer of media calls it before opening a file.
void quietLibraryLog();

// avformat_open_input for a file or an address (`options` as FFmpeg takes them, may be null).
// Names under "localhost" are loopback names (RFC 6761) that libcurl resolves itself but the
// system resolver FFmpeg asks may not know: an http(s) address naming one is opened at 127.0.0.1
// and sends its own name as the Host header, so what a signature covers (the host of a signed
// storage address) is what the server sees. What an http(s) address leads to (a playlist's
// entries) is read over the network only, never from a file on this machine. Every reader of
// media opens its input here.
int openInput(AVFormatContext** format, const std::string& location, AVDictionary** options = nullptr);

// An open decoder context the caller frees with avcodec_free_context; null when FFmpeg has no
// decoder for the stream's codec or it cannot be opened. `threads` is FFmpeg's thread count (0:
// as many as it likes).
AVCodecContext* openStreamDecoder(const AVStream* stream, int threads);

// The clockwise turn (0, 90, 180 or 270 degrees) that shows the stream's pictures upright, from its
// display matrix, else its "rotate" tag; 0 when it declares none.
int streamRotation(const AVStream* stream);

// The stream's display matrix as the platform's transform (a, b, c, d, tx, ty; the container keeps
// each in 16.16); identity when it declares none.
gfx::AffineTransform streamTransform(const AVStream* stream);
// Writes `transform` as the stream's display matrix, the translation given apart (in pixels of
// the stored picture); before the container's header is written.
void setStreamTransform(AVStream* stream, const gfx::AffineTransform& transform, double tx, double ty);

// Where a movie's time begins, in AV_TIME_BASE units: the first stamp of its first sound or picture
// stream (a clip may begin at 1000 s); 0 when no stream tells. Every reader counts times from here.
std::int64_t mediaStart(const AVFormatContext* format);
// The movie's length in AV_TIME_BASE units, from mediaStart to the last stream's end, as FFmpeg
// itself reckons it when a container says nothing; AV_NOPTS_VALUE when unknown. Containers count
// their own duration differently when the first stamp is far from zero (MP4 and Matroska count
// from zero, MPEG-TS from the first stamp), so the streams decide; a stream list (HLS) gives the
// sum of its segments.
std::int64_t mediaLength(const AVFormatContext* format);

} // namespace av
