// Keyed archives of about 1 MB: a library of a few thousand small items (texts, numbers, a date
// and a nested object each) and a single 1 MB blob, encoded and decoded. libplist's bare binary
// parse and write of the same bytes are the floor that our decoding and encoding build on.
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class BenchThumbnail : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    BenchThumbnail(std::string name, fnd::Size size) : name_(std::move(name)), size_(size) {}
    explicit BenchThumbnail(fnd::Coder& coder)
        : name_(coder.decodeText("name")), size_(coder.decodeSize("size")) {}
    void encodeWithCoder(fnd::Coder& coder) const override {
        coder.encodeText(name_, "name");
        coder.encodeSize(size_, "size");
    }

private:
    std::string name_;
    fnd::Size size_;
};

class BenchItem : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    explicit BenchItem(int i)
        : name_("Holiday picture " + std::to_string(i) + ".jpg"),
          path_("/Media/0123456789abcdef/Photos/Holiday picture " + std::to_string(i) + ".jpg"),
          size_(1'000'000 + i), duration_(i * 0.5), sortIndex_(i), directory_(i % 7 == 0),
          date_(fnd::Date{400'000'000.0 + i}),
          thumbnail_(std::make_shared<BenchThumbnail>(std::to_string(i) + "_Thumbnail.jpg",
                                                      fnd::Size{150, 112.5})) {}
    explicit BenchItem(fnd::Coder& coder)
        : name_(coder.decodeText("name")), path_(coder.decodeText("absolutePath")),
          size_(coder.decodeInt64("size")), duration_(coder.decodeDouble("duration")),
          sortIndex_(coder.decodeInt("customSortIndex")), directory_(coder.decodeBool("isDirectory")),
          date_(coder.decodeDate("date").value_or(fnd::Date{})),
          thumbnail_(coder.decodeObject<BenchThumbnail>("thumbnail")) {}
    void encodeWithCoder(fnd::Coder& coder) const override {
        coder.encodeText(name_, "name");
        coder.encodeText(path_, "absolutePath");
        coder.encodeInt64(size_, "size");
        coder.encodeDouble(duration_, "duration");
        coder.encodeInt(sortIndex_, "customSortIndex");
        coder.encodeBool(directory_, "isDirectory");
        coder.encodeDate(date_, "date");
        coder.encodeObject(thumbnail_, "thumbnail");
    }

private:
    std::string name_;
    std::string path_;
    std::int64_t size_ = 0;
    double duration_ = 0;
    std::int32_t sortIndex_ = 0;
    bool directory_ = false;
    fnd::Date date_;
    std::shared_ptr<BenchThumbnail> thumbnail_;
};

class BenchBlob : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    explicit BenchBlob(std::size_t bytes) : data_(bytes) {
        for (std::size_t i = 0; i < bytes; ++i)
            data_[i] = static_cast<std::uint8_t>(i * 31);
    }
    explicit BenchBlob(fnd::Coder& coder) : data_(coder.decodeData("data")) {}
    void encodeWithCoder(fnd::Coder& coder) const override { coder.encodeData(data_, "data"); }

private:
    fnd::Data data_;
};

} // namespace

FND_DEFINE_CLASS(BenchThumbnail, "BenchThumbnail", fnd::Object, c) {
    c.decoder();
}
FND_DEFINE_CLASS(BenchItem, "BenchItem", fnd::Object, c) {
    c.decoder();
}
FND_DEFINE_CLASS(BenchBlob, "BenchBlob", fnd::Object, c) {
    c.decoder();
}

namespace {

constexpr int kItems = 4'600;
const fnd::Coder::ClassList kAllowed{"BenchItem", "BenchThumbnail", "BenchBlob"};

std::vector<std::shared_ptr<BenchItem>> library() {
    std::vector<std::shared_ptr<BenchItem>> items;
    for (int i = 0; i < kItems; ++i)
        items.push_back(std::make_shared<BenchItem>(i));
    return items;
}

void EncodeLibrary(benchmark::State& state) {
    auto items = library();
    std::size_t bytes = 0;
    for (auto _ : state) {
        fnd::Data data = fnd::Coder::archivedData(items);
        bytes = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeLibrary)->Unit(benchmark::kMillisecond);

void DecodeLibrary(benchmark::State& state) {
    fnd::Data data = fnd::Coder::archivedData(library());
    for (auto _ : state) {
        auto root = fnd::Coder::unarchive(data, kAllowed);
        if (!root || root->count() != kItems) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["archive_bytes"] = static_cast<double>(data.size());
}
BENCHMARK(DecodeLibrary)->Unit(benchmark::kMillisecond);

// The floor: libplist alone turning the same bytes into its node tree and freeing it.
void ParseLibraryWithLibplistOnly(benchmark::State& state) {
    fnd::Data data = fnd::Coder::archivedData(library());
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()),
                       &root);
        if (!root) state.SkipWithError("parse failed");
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(ParseLibraryWithLibplistOnly)->Unit(benchmark::kMillisecond);

// The floor of encoding: libplist alone writing the same tree as binary.
void SerializeLibraryWithLibplistOnly(benchmark::State& state) {
    fnd::Data data = fnd::Coder::archivedData(library());
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()),
                   &root);
    for (auto _ : state) {
        char* out = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(root, &out, &length);
        if (!out) state.SkipWithError("write failed");
        plist_to_bin_free(out);
    }
    plist_free(root);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(SerializeLibraryWithLibplistOnly)->Unit(benchmark::kMillisecond);

void EncodeBlob(benchmark::State& state) {
    auto blob = std::make_shared<BenchBlob>(1 << 20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        fnd::Data data = fnd::Coder::archivedData(blob);
        bytes = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(EncodeBlob)->Unit(benchmark::kMillisecond);

void DecodeBlob(benchmark::State& state) {
    fnd::Data data = fnd::Coder::archivedData(std::make_shared<BenchBlob>(1 << 20));
    for (auto _ : state) {
        auto blob = fnd::Coder::unarchiveObject<BenchBlob>(data, kAllowed);
        if (!blob) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(blob);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(DecodeBlob)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
