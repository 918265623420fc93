// From a server video's play request to its first decoded picture, against the project's fake
// streaming server on 127.0.0.1 serving a 10 s 640x360 H.264 clip with sound. Each iteration asks
// for a fresh stream, so the server prepares it anew every time (HLS made by ffmpeg at the server,
// or the file itself):
//   - /ServerInterface: the client's play request (ServerInterface::playFile through the engine),
//     then the player's demuxer opening the answered address and FFmpeg's decoder taking packets
//     until the first picture comes out;
//   - /curl_ffmpeg: `curl` posting the same request body, then
//     `ffmpeg -i <address> -frames:v 1 -f null -` on the address it answers (process starts
//     included).
// For HLS and for the MP4 itself. The ratios are printed; the aim is within 1.2x.

#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFDemuxer.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Sandbox.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Environment {
    Environment() {
        folder = fs::temp_directory_path() / ("tamblor-bench-stream-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        fs::create_directories(folder / "media");
        clip = (folder / "media" / "clip.mp4").string();
        ready = std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=10 -f lavfi -i "
                             "sine=frequency=440:duration=10 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "
                             "-movflags +faststart '" +
                             clip + "' >/dev/null 2>&1")
                                .c_str()) == 0;
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        fakepellomar::PellomarServer::Options options;
        options.media = (folder / "media").string();
        options.videoSegmentLength = 2;
        server = std::make_unique<fakepellomar::PellomarServer>(options);
        interface =
            std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Bench", server->port()));
        interface->announce();
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        HTTPRequest::setTimeoutForTesting(120);
    }
    ~Environment() {
        server.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    std::shared_ptr<File> item(bool direct) const {
        auto file = std::make_shared<File>();
        file->setAbsolutePath("/clip.mp4");
        file->setVideoSize({640, 360});
        // Known tracks: the play request is one exchange, as the peer's.
        file->setVideoStreams(std::vector<FileStreamInfo>{{"0", "", "", ""}});
        file->setAudioStreams(std::vector<FileStreamInfo>{{"1", "", "", ""}});
        file->setPlayWithoutConversion(direct);
        return file;
    }

    fs::path folder;
    std::string clip;
    bool ready = false;
    std::unique_ptr<fakepellomar::PellomarServer> server;
    std::shared_ptr<ServerInterface> interface;
};

Environment& environment() {
    static Environment e;
    return e;
}

// The player's demuxer on the address, and FFmpeg's decoder fed until the first picture.
bool firstPicture(const std::string& address) {
    FFDemuxer demuxer;
    if (!demuxer.open(address)) return false;
    AVStream* stream = demuxer.videoStream();
    const AVCodec* codec = stream ? avcodec_find_decoder(stream->codecpar->codec_id) : nullptr;
    if (!codec) return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    bool got = avcodec_open2(context, codec, nullptr) == 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool decoded = false;
    while (got && !decoded) {
        const auto read = demuxer.read(packet);
        if (read == FFDemuxer::Read::Ended) break;
        if (read == FFDemuxer::Read::Pending) continue;
        if (packet->stream_index == demuxer.videoIndex() && avcodec_send_packet(context, packet) == 0)
            decoded = avcodec_receive_frame(context, frame) == 0;
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return decoded;
}

void Ours(benchmark::State& state, bool direct, const char* name) {
    auto& e = environment();
    if (!e.ready) return state.SkipWithError("ffmpeg could not make the clip");
    benchpeer::Timer timer(state, name, 1);
    for (auto _ : state) {
        auto file = e.item(direct);
        const auto address = e.interface->playFile(*file);
        if (!address || !firstPicture(*address)) {
            state.SkipWithError("no picture came");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Peer(benchmark::State& state, bool direct, const char* name) {
    auto& e = environment();
    if (!e.ready) return state.SkipWithError("ffmpeg could not make the clip");
    // The body our request sends, written once.
    auto file = e.item(direct);
    e.server->clearRequests();
    if (!e.interface->playFile(*file)) return state.SkipWithError("the server did not answer");
    const std::string body = (e.folder / "body.xml").string(), reply = (e.folder / "reply.xml").string();
    std::ofstream(body, std::ios::binary) << e.server->requests().back().body;
    const std::string address = e.server->baseURL() + "/video/play/clip.mp4?SessionID=" + e.server->sessionID();
    benchpeer::Timer timer(state, name, 1);
    for (auto _ : state) {
        if (!benchsupport::runPeerTool(state, {"curl", "-s", "-f", "-o", reply, "-H",
                                               "Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY",
                                               "--data-binary", "@" + body, address}))
            break;
        std::ifstream in(reply, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        const auto start = text.find("<URL>"), end = text.find("</URL>");
        if (start == std::string::npos || end == std::string::npos) {
            state.SkipWithError("the server answered no address");
            break;
        }
        const std::string stream = text.substr(start + 5, end - start - 5);
        if (!benchsupport::runPeerTool(state, {"ffmpeg", "-v", "error", "-nostdin", "-i", stream, "-frames:v", "1",
                                               "-f", "null", "-"}))
            break;
    }
    state.SetItemsProcessed(state.iterations());
}

void HLS_ServerInterface(benchmark::State& state) { Ours(state, false, "hls/ServerInterface"); }
void HLS_curl_ffmpeg(benchmark::State& state) { Peer(state, false, "hls/curl_ffmpeg"); }
void MP4_ServerInterface(benchmark::State& state) { Ours(state, true, "mp4/ServerInterface"); }
void MP4_curl_ffmpeg(benchmark::State& state) { Peer(state, true, "mp4/curl_ffmpeg"); }
BENCHMARK(HLS_ServerInterface)->Name("hls/ServerInterface")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HLS_curl_ffmpeg)->Name("hls/curl_ffmpeg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MP4_ServerInterface)->Name("mp4/ServerInterface")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MP4_curl_ffmpeg)->Name("mp4/curl_ffmpeg")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("first picture over HLS", "hls/ServerInterface", "hls/curl_ffmpeg");
    benchpeer::printRatio("first picture of the MP4", "mp4/ServerInterface", "mp4/curl_ffmpeg");
    return 0;
}
