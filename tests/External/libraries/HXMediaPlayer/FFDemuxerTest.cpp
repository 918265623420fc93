// The player's reading of a container: times count from the movie's start, whatever stamp the
// first packet carries.
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFDemuxer.h"
#include "support/Command.h"
#include "support/TempDir.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

namespace {

// The time in seconds of the next packet of video.
std::optional<double> nextVideoTime(FFDemuxer& demuxer) {
    AVPacket* packet = av_packet_alloc();
    std::optional<double> time;
    while (!time && demuxer.read(packet) == FFDemuxer::Read::Packet) {
        if (packet->stream_index == demuxer.videoIndex() && packet->pts != AV_NOPTS_VALUE)
            time = double(packet->pts) * av_q2d(demuxer.videoStream()->time_base);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return time;
}

TEST(FFDemuxerTest, AClipWhoseStampsBeginLateCountsFromItsStart) {
    testsupport::TempDir dir;
    for (const char* name : {"late.mp4", "late.mkv", "late.ts", "early.mp4"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const std::string offset = std::string(name).starts_with("late") ? "-output_ts_offset 1000 " : "";
        // Every picture a key frame, so a seek lands on the very time asked for.
        const auto made = testsupport::runCommand(
            "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=160x90:rate=10:duration=3 -f lavfi "
            "-i sine=frequency=440:duration=3 -map 0:v -map 1:a -c:v mpeg4 -g 1 -c:a aac " +
            offset + testsupport::shellQuote(path) + " </dev/null 2>&1");
        ASSERT_EQ(made.status, 0) << made.output;

        FFDemuxer demuxer;
        ASSERT_TRUE(demuxer.open(path));
        EXPECT_NEAR(demuxer.duration(), 3.0, 0.1);
        const auto first = nextVideoTime(demuxer);
        ASSERT_TRUE(first);
        EXPECT_NEAR(*first, 0.0, 0.1);
        for (double target : {2.0, 0.5, 1.5}) {
            ASSERT_TRUE(demuxer.seek(std::int64_t(target * 1e6)));
            const auto landed = nextVideoTime(demuxer);
            ASSERT_TRUE(landed) << target;
            EXPECT_NEAR(*landed, target, 0.11) << target;
        }
    }
}

} // namespace
