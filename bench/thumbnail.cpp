// Bounded-size thumbnails of 12-megapixel JPEGs: our decoder path (DCT-scaled decode, filtered
// reduction, orientation applied, JPEG written) against vipsthumbnail and ImageMagick on the same
// files. The fair comparison is the batch: a folder of photos through one process each (ours in
// this process, `vipsthumbnail` and `mogrify -define jpeg:size=...` over all the files at once);
// its ratios are printed at the end. The single-file runs start one tool process per thumbnail,
// which flatters us, and are kept for reference only.
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/ImageSource.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A photo-like 4000 × 3000 picture: smooth colour fields with fine noise, so it compresses as
// camera pictures do (a few megabytes at quality 0.9). The second one carries orientation 6.
struct Fixture {
    static constexpr int kBatch = 16;
    fs::path dir;
    std::vector<std::string> files;
    std::vector<std::string> batch; // kBatch copies of the two photos, as a folder holds them
    std::string batchArguments;     // the batch's paths, for a command line

    Fixture() {
        dir = fs::temp_directory_path() / ("tamblor-bench-thumbnail-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int n = 0; n < 2; ++n) {
            const int w = 4000, h = 3000;
            auto bm = gfx::Bitmap::make(w, h, gfx::BitmapLayout::RGBXLittle);
            std::uint8_t* p = bm->mutableData();
            std::uint32_t seed = 12345u + n;
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(p + std::size_t(y) * bm->stride());
                for (int x = 0; x < w; ++x) {
                    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                    int noise = int(seed & 15) - 8;
                    int r = (x * 255 / w + noise + n * 40) & 255, g = (y * 255 / h + noise) & 255,
                        b = ((x + y) * 255 / (w + h) - noise) & 255;
                    row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                }
            }
            bm->markDirty();
            fnd::Data jpeg = gfx::codec::jpegEncode(*bm, 0.9);
            if (n == 1) { // an EXIF block naming orientation 6, right after the start marker
                const std::uint8_t app1[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                                             42,   0,    8, 0,  0,   0,   1,   0,   0x12, 0x01, 3,   0,
                                             1,    0,    0, 0,  6,   0,   0,   0,   0,    0,    0,   0};
                jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
            }
            std::string path = (dir / ("photo" + std::to_string(n) + ".jpg")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            files.push_back(path);
        }
        fs::create_directories(dir / "batch");
        fs::create_directories(dir / "out");
        for (int n = 0; n < kBatch; ++n) {
            fs::path copy = dir / "batch" / ("photo-" + std::to_string(n) + ".jpg");
            fs::copy_file(files[std::size_t(n) % files.size()], copy, fs::copy_options::overwrite_existing);
            batch.push_back(copy.string());
            batchArguments += " " + copy.string();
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

// Our thumbnail of one file, written as a JPEG.
void ourThumbnail(const std::string& from, const std::string& to, int size) {
    auto source = gfx::ImageSource::fromFile(from);
    auto thumb = source->thumbnail({size, true, true});
    fnd::Data jpeg = gfx::codec::jpegEncode(*thumb, 0.75);
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    benchmark::DoNotOptimize(jpeg.data());
}

void ours(benchmark::State& state) {
    const int size = int(state.range(0));
    Fixture& f = fixture();
    std::string out = (f.dir / "ours.jpg").string();
    std::size_t i = 0;
    for (auto _ : state)
        ourThumbnail(f.files[i++ % f.files.size()], out, size);
    state.SetItemsProcessed(state.iterations());
}

void oursBatch(benchmark::State& state) {
    const int size = int(state.range(0));
    Fixture& f = fixture();
    benchpeer::Timer timer(state, "ours/" + std::to_string(size), Fixture::kBatch);
    for (auto _ : state)
        for (const std::string& file : f.batch)
            ourThumbnail(file, (f.dir / "out" / fs::path(file).filename()).string(), size);
    state.SetItemsProcessed(state.iterations() * Fixture::kBatch);
}

// One tool process over the whole batch.
void toolBatch(benchmark::State& state, const std::string& program, const std::string& name) {
    if (!fs::exists(program)) return state.SkipWithError((program + " is not installed").c_str());
    const int size = int(state.range(0));
    Fixture& f = fixture();
    const std::string s = std::to_string(size), out = (f.dir / "out").string();
    std::string cmd = program;
    if (name == "vipsthumbnail")
        cmd += f.batchArguments + " -s " + s + " -o " + out + "/%s-peer.jpg[Q=75]";
    else // decoding DCT-scaled to twice the size, as ImageMagick advises for thumbnails
        cmd += " -path " + out + " -define jpeg:size=" + std::to_string(2 * size) + "x" +
               std::to_string(2 * size) + " -auto-orient -thumbnail " + s + "x" + s + " -quality 75" +
               f.batchArguments;
    benchpeer::Timer timer(state, name + "/" + s, Fixture::kBatch);
    for (auto _ : state)
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
            return state.SkipWithError(("failed: " + cmd).c_str());
    state.SetItemsProcessed(state.iterations() * Fixture::kBatch);
}

void vipsBatch(benchmark::State& state) {
    toolBatch(state, "/usr/bin/vipsthumbnail", "vipsthumbnail");
}
void mogrifyBatch(benchmark::State& state) {
    toolBatch(state, "/usr/bin/mogrify", "mogrify");
}

void tool(benchmark::State& state, const std::string& program, const std::string& args) {
    if (!fs::exists(program)) {
        state.SkipWithError((program + " is not installed").c_str());
        return;
    }
    const int size = int(state.range(0));
    Fixture& f = fixture();
    std::string out = (f.dir / "peer.jpg").string();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string cmd = program + " " + f.files[i++ % f.files.size()] + " " + args + " ";
        std::string s = std::to_string(size);
        if (program.find("vips") != std::string::npos)
            cmd += "-s " + s + " -o " + out + "[Q=75]";
        else
            cmd += "-thumbnail " + s + "x" + s + " -quality 75 " + out;
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) {
            state.SkipWithError(("failed: " + cmd).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void vips(benchmark::State& state) {
    tool(state, "/usr/bin/vipsthumbnail", "");
}
void imageMagick(benchmark::State& state) {
    tool(state, "/usr/bin/convert", "");
}

} // namespace

BENCHMARK(ours)
    ->Name("thumbnail/ours")
    ->Arg(150)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(vips)
    ->Name("thumbnail/vipsthumbnail")
    ->Arg(150)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(imageMagick)
    ->Name("thumbnail/convert")
    ->Arg(150)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();

BENCHMARK(oursBatch)
    ->Name("thumbnailBatch/ours")
    ->Arg(150)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(vipsBatch)
    ->Name("thumbnailBatch/vipsthumbnail")
    ->Arg(150)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(mogrifyBatch)
    ->Name("thumbnailBatch/mogrify")
    ->Arg(150)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const char* size : {"150", "1024"})
        for (const char* peer : {"vipsthumbnail", "mogrify"})
            benchpeer::printRatio(std::string("thumbnails of ") + size + " px, batch of 16",
                                  std::string("ours/") + size, std::string(peer) + "/" + size);
    benchmark::Shutdown();
    return 0;
}
