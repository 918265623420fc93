// Reduced upload copies, as the sync store makes them before an upload, against the ffmpeg and
// vipsthumbnail commands doing the same work:
// - a 60 s 1280 × 720 camera clip with sound to 480 wide at the "Medium" rate, H.264 High 4.0,
//   sound copied, index first (ours: the store's video copy; peer: ffmpeg with libx264);
// - 100 12-megapixel photos to 1536 px JPEGs at quality 0.75 (ours: the store's photo copy, one
//   after another in this process; peer: one vipsthumbnail process over all of them).
// The ratios are printed at the end.
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncUpload.h"
#include "Classes/TBSync/TBSyncUserSettingsResponse.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Media/URLAsset.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

struct Fixture {
    static constexpr int kPhotos = 100;
    fs::path dir;
    std::string clip;
    std::int64_t clipRate = 0; // the video's data rate, bits per second
    std::vector<std::string> photos;

    Fixture() {
        dir = fs::temp_directory_path() / ("tamblor-bench-sync-optimise-" + std::to_string(::getpid()));
        fs::create_directories(dir / "out");
        const std::string plain = (dir / "plain.mov").string();
        clip = (dir / "camera.mov").string();
        run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30:duration=60 "
            "-f lavfi -i sine=frequency=440:duration=60 -c:v libx264 -preset veryfast -b:v 8M -c:a aac -f mov " +
            plain);
        run("ffmpeg -nostdin -v error -y -i " + plain + " -c copy -metadata make=Apple -f mov " + clip);
        auto tracks = av::URLAsset::make(fnd::URL::fileURLWithPath(clip))->tracksWithMediaType(av::kMediaTypeVideo);
        if (!tracks.empty()) clipRate = std::int64_t(tracks[0].estimatedDataRate);

        // Two photo-like 4000 × 3000 pictures (smooth fields, fine noise), copied to make the folder.
        std::vector<std::string> originals;
        for (int n = 0; n < 2; ++n) {
            const int w = 4000, h = 3000;
            auto bm = gfx::Bitmap::make(w, h, gfx::BitmapLayout::RGBXLittle);
            std::uint8_t* p = bm->mutableData();
            std::uint32_t seed = 777u + n;
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(p + std::size_t(y) * bm->stride());
                for (int x = 0; x < w; ++x) {
                    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                    const int noise = int(seed & 15) - 8;
                    const int r = (x * 255 / w + noise + n * 40) & 255, g = (y * 255 / h + noise) & 255,
                              b = ((x + y) * 255 / (w + h) - noise) & 255;
                    row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                }
            }
            bm->markDirty();
            const fnd::Data jpeg = gfx::codec::jpegEncode(*bm, 0.9);
            const std::string path = (dir / ("original" + std::to_string(n) + ".jpg")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            originals.push_back(path);
        }
        fs::create_directories(dir / "photos");
        for (int n = 0; n < kPhotos; ++n) {
            const fs::path copy = dir / "photos" / ("photo-" + std::to_string(n) + ".jpg");
            fs::copy_file(originals[std::size_t(n) % originals.size()], copy, fs::copy_options::overwrite_existing);
            photos.push_back(copy.string());
        }
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

class BenchUpload : public TBSyncUpload {
public:
    explicit BenchUpload(const std::string& path) : TBSyncUpload(path, TypeFile) {}
    void startWithQueue(std::shared_ptr<fnd::DispatchQueue> queue) override { queue_ = std::move(queue); }
};

TBSyncUserSettingsResponse medium() { return {}; }

void BM_VideoOurs(benchmark::State& state) {
    auto& f = fixture();
    auto store = std::make_shared<TBSyncFileStore>("bench");
    auto queue = fnd::DispatchQueue::serial("upload queue");
    auto upload = std::make_shared<BenchUpload>(f.clip);
    upload->startWithQueue(queue);
    const std::string out = (f.dir / "out" / "ours.mov").string();
    benchpeer::Timer timer(state, "video ours", 1);
    for (auto _ : state) {
        std::promise<bool> done;
        queue->async([&] {
            store->tbsyncManagerOptimisedUpload(upload, out, f.clip, medium(),
                                                [&](bool copied) { done.set_value(copied); });
        });
        if (!done.get_future().get()) state.SkipWithError("no copy was made");
    }
}
BENCHMARK(BM_VideoOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_VideoFFmpeg(benchmark::State& state) {
    auto& f = fixture();
    const std::int64_t rate = std::min(f.clipRate, std::int64_t(f.clipRate * 480.0 / 1280.0 * 0.35));
    const std::string out = (f.dir / "out" / "peer.mov").string();
    benchpeer::Timer timer(state, "video ffmpeg", 1);
    for (auto _ : state) {
        if (!run("ffmpeg -nostdin -v error -y -i " + f.clip + " -vf scale=480:270 -c:v libx264 -profile:v high " +
                 "-level 4.0 -b:v " + std::to_string(rate) + " -c:a copy -movflags +faststart -f mov " + out))
            state.SkipWithError("ffmpeg failed");
    }
}
BENCHMARK(BM_VideoFFmpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhotosOurs(benchmark::State& state) {
    auto& f = fixture();
    auto store = std::make_shared<TBSyncFileStore>("bench");
    const std::string out = (f.dir / "out" / "photo.jpg").string();
    benchpeer::Timer timer(state, "photos ours", Fixture::kPhotos);
    for (auto _ : state) {
        for (const auto& photo : f.photos) {
            bool copied = false;
            store->tbsyncManagerOptimisedUpload(std::make_shared<BenchUpload>(photo), out, photo, medium(),
                                                [&](bool value) { copied = value; });
            if (!copied) state.SkipWithError("no copy was made");
        }
    }
}
BENCHMARK(BM_PhotosOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhotosVips(benchmark::State& state) {
    auto& f = fixture();
    std::string arguments;
    for (const auto& photo : f.photos) arguments += " " + photo;
    const std::string pattern = (f.dir / "out" / "%s.jpg[Q=75]").string();
    benchpeer::Timer timer(state, "photos vipsthumbnail", Fixture::kPhotos);
    for (auto _ : state) {
        if (!run("vipsthumbnail --size 1536 -o '" + pattern + "'" + arguments)) state.SkipWithError("vips failed");
    }
}
BENCHMARK(BM_PhotosVips)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("60 s 1280x720 clip to 480 wide", "video ours", "video ffmpeg");
    benchpeer::printRatio("12-megapixel photos to 1536 px", "photos ours", "photos vipsthumbnail");
    return 0;
}
