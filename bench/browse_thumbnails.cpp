// Thumbnails of a browsing screen over a folder of 10,000 photos whose thumbnail files exist:
//   - /screen: from the first layout of the list until every visible row shows its thumbnail
//     (read from disk, decoded, drawn), then again after a jump of 5,000 rows, when the loads run
//     on the background image queue and the main thread only redraws;
//   - /floor: a loop that reads and decodes the same thumbnail files, nothing else.
// The longest piece of main-thread work during a run is reported as the counter "stallMs" (aim:
// below 16 ms); the ratio of /screen to /floor prints at the end (aim: within 1.5).

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 10'000;
constexpr int kJump = 5'000;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The longest stretch of main-thread work the screen did; each piece is timed where it runs.
double longestStall = 0;
void noteStall(double seconds) {
    longestStall = std::max(longestStall, seconds);
}

// A folder screen that lists the photos at once and answers each row's thumbnail from memory, as
// the vault's folders do.
class PhotoScreen : public MediaViewController {
public:
    PhotoScreen() {
        // No search overlay: the screen's own content is measured.
        auto capabilities = this->capabilities();
        capabilities.searchLocal = capabilities.searchGlobal = false;
        setCapabilities(std::move(capabilities));
    }
    MediaViewController::FileList photos;
    void loadData() override { setFiles(photos); }
    bool controllerRequiresBackgroundLoad() override { return false; }
    std::shared_ptr<QNMediaControllerState> mediaControllerState() override { return nullptr; }
    int activeViewStyle() override { return ViewStyleList; }
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override {
        auto media = std::dynamic_pointer_cast<MediaFile>(file);
        return media ? ImageCache::sharedInstance().imageForName(media->thumbnailCacheName()) : nullptr;
    }
};

class Vault {
public:
    static Vault& shared() {
        static Vault vault;
        return vault;
    }
    benchsupport::ScratchSandbox sandbox{"browse-thumbnails-bench"};
    std::shared_ptr<FileStore> library, cache;
    MediaViewController::FileList photos;
    std::vector<std::string> thumbnailPaths; // by index

private:
    Vault() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        // The phone's own look: its list rows are 64 points high, as the floor counts them.
        HXAppearance::setIsEnabled(true);
        HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
        const auto vault = benchsupport::openVault();
        library = vault.library, cache = vault.cache;
        fnd::FileManager::createDirectory(library->fsPath() + "/Photos", true);
        // A 200 x 150 thumbnail of a photo-like picture, the size the phone's thumbnails are.
        auto bitmap = gfx::Bitmap::make(200, 150, gfx::BitmapLayout::RGBXLittle);
        std::uint8_t* p = bitmap->mutableData();
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                auto* pixel = reinterpret_cast<std::uint32_t*>(p + std::size_t(y) * bitmap->stride()) + x;
                *pixel = 0xFF000000u | std::uint32_t((x * 255 / 200) << 16) | std::uint32_t((y * 255 / 150) << 8) |
                         std::uint32_t((x ^ y) & 255);
            }
        bitmap->markDirty();
        const fnd::Data jpeg = gfx::codec::jpegEncode(*bitmap, 0.75);
        const std::string photoBytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
        for (int i = 0; i < kItems; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Photos/p%05d.jpg", i);
            fnd::FileManager::writeData(library->fsPath() + "/" + name, photoBytes, false);
            auto photo = std::make_shared<Picture>(std::string(name), library, cache);
            const std::string thumbnail = MediaFile::imageNameBase(photo->thumbnailCacheName()) + "_Thumbnail.jpg";
            photo->setThumbnailFileName(thumbnail);
            photo->saveMetaData();
            fnd::FileManager::writeData(cache->fsPath() + "/" + thumbnail, photoBytes, false);
            thumbnailPaths.push_back(cache->fsPath() + "/" + thumbnail);
            photos.push_back(photo);
        }
    }
};

// The rows the list shows now.
std::vector<std::size_t> visibleRows(FileListViewController& list) {
    std::vector<std::size_t> rows;
    for (const auto& path : list.tableView()->indexPathsForVisibleRows())
        rows.push_back(static_cast<std::size_t>(path.row));
    return rows;
}

bool allShown(const MediaViewController::FileList& photos, const std::vector<std::size_t>& rows) {
    for (auto row : rows)
        if (photos[row]->thumbStatus() != File::ThumbStatusInMemory) return false;
    return true;
}

void ThumbnailsOnScreen_screen(benchmark::State& state) {
    auto& vault = Vault::shared();
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    backend::Headless headless;
    longestStall = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ImageCache::sharedInstance().clearCache();
        auto screen = std::make_shared<PhotoScreen>();
        screen->photos = vault.photos;
        screen->loadState().setRequiresConnection(false);
        window->setRootViewController(screen); // appears and lists the photos
        auto list = screen->presentation().listViewController();
        state.ResumeTiming();

        // First layout: the rows are made, the visible ones load in place and are drawn.
        double start = now();
        list->tableView()->layoutIfNeeded();
        screen->thumbnails().check();
        headless.screenshot();
        noteStall(now() - start);
        auto rows = visibleRows(*list);
        if (!allShown(vault.photos, rows)) state.SkipWithError("visible thumbnails missing after the first check");

        // A jump of 5,000 rows: the loads go to the image queue; the main thread checks four
        // times a second and redraws as each one lands. The wait ends when the visible rows have
        // their thumbnails, though loads of the stretch ahead may still be queued.
        list->setIsScrolling(true);
        list->tableView()->setContentOffset({0, kJump * list->tableView()->rowHeight()});
        list->tableView()->layoutIfNeeded();
        list->setIsScrolling(false);
        rows = visibleRows(*list);
        while (!allShown(vault.photos, rows)) {
            start = now();
            screen->thumbnails().check();
            noteStall(now() - start);
            fnd::RunLoop::main().runUntil(
                [&] {
                    const double piece = now();
                    const bool done = screen->thumbnails().loadsInFlight() == 0 || allShown(vault.photos, rows);
                    noteStall(now() - piece);
                    return done;
                },
                5);
        }
        start = now();
        headless.screenshot();
        noteStall(now() - start);
        shown += rows.size();
        state.PauseTiming();
        window->setRootViewController(nullptr);
        screen.reset();
        // Loads still queued hand their hold on the screen back to the main thread: the screen
        // ends here, outside the timing, not in the next run's checks.
        MediaThumbnailFeeder::diskImageLoadQueue()->sync([] {});
        fnd::RunLoop::main().runPending();
        state.ResumeTiming();
    }
    state.counters["stallMs"] = longestStall * 1000;
    state.counters["rows"] = double(shown) / double(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(ThumbnailsOnScreen_screen)->Unit(benchmark::kMillisecond);

// The same files read and decoded: the visible rows at the top and 5,000 rows down.
void ThumbnailsOnScreen_floor(benchmark::State& state) {
    auto& vault = Vault::shared();
    const auto rowsOnScreen = static_cast<std::size_t>(std::ceil(480.0 / 64.0)) + 1;
    for (auto _ : state) {
        for (std::size_t base : {std::size_t(0), std::size_t(kJump)})
            for (std::size_t i = base; i < base + rowsOnScreen; ++i) {
                auto data = fnd::FileManager::contentsAtPath(vault.thumbnailPaths[i]);
                auto image = data ? gfx::Image::fromData(*data) : nullptr;
                auto decoded = image ? decompressImage(*image) : nullptr;
                benchmark::DoNotOptimize(decoded.get());
            }
    }
}
BENCHMARK(ThumbnailsOnScreen_floor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"ThumbnailsOnScreen_screen", "ThumbnailsOnScreen_floor"}});
}
