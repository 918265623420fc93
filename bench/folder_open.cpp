// Opening a vault folder of 10,000 photos (thumbnails already made) on the folder screen until its
// first frame shows the visible thumbnails, against
//   - /floor: readdir of the folder and a natural sort of the names in this process (the
//     list-and-sort of folder_load.cpp), plus reading and decoding the thumbnails of the rows
//     that fit on the screen;
//   - /tool: `ls -f` of the same folder.
// The ratios of /screen to both print at the end; the aim is within 1.5 times the floor.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaThumbnailFeeder.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 10'000;
constexpr unsigned kNaturalOrder = fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch;

class Vault {
public:
    static Vault& shared() {
        static Vault vault;
        return vault;
    }
    benchsupport::ScratchSandbox sandbox{"folder-open-bench"};
    std::shared_ptr<FileStore> library, cache;
    std::vector<std::string> thumbnailPaths; // in name order
    std::string folderPath() const { return library->fsPath() + "/Photos"; }

private:
    Vault() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        // The phone's own look: its list rows are 64 points high, as the floor counts them.
        HXAppearance::setIsEnabled(true);
        HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
        const auto vault = benchsupport::openVault();
        library = vault.library, cache = vault.cache;
        fnd::FileManager::createDirectory(folderPath(), true);
        auto bitmap = gfx::Bitmap::make(200, 150, gfx::BitmapLayout::RGBXLittle);
        std::uint8_t* p = bitmap->mutableData();
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                auto* pixel = reinterpret_cast<std::uint32_t*>(p + std::size_t(y) * bitmap->stride()) + x;
                *pixel = 0xFF000000u | std::uint32_t((x * 255 / 200) << 16) | std::uint32_t((y * 255 / 150) << 8);
            }
        bitmap->markDirty();
        const fnd::Data jpeg = gfx::codec::jpegEncode(*bitmap, 0.75);
        const std::string bytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
        for (int i = 0; i < kItems; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Photos/p%05d.jpg", i);
            fnd::FileManager::writeData(library->fsPath() + "/" + name, bytes, false);
            auto photo = std::make_shared<Picture>(std::string(name), library, cache);
            const std::string thumbnail = MediaFile::imageNameBase(photo->thumbnailCacheName()) + "_Thumbnail.jpg";
            photo->setThumbnailFileName(thumbnail);
            photo->saveMetaData();
            fnd::FileManager::writeData(cache->fsPath() + "/" + thumbnail, bytes, false);
            thumbnailPaths.push_back(cache->fsPath() + "/" + thumbnail);
        }
    }
};

// The list presentation, so the visible rows are known.
class ListScreen : public SafeMediaViewController {
public:
    explicit ListScreen(const std::shared_ptr<Folder>& folder) : SafeMediaViewController(folder) {
        // No search overlay: the screen's own content is measured.
        auto capabilities = this->capabilities();
        capabilities.searchLocal = capabilities.searchGlobal = false;
        setCapabilities(std::move(capabilities));
    }
    int activeViewStyle() override { return ViewStyleList; }
};

bool visibleShown(const std::shared_ptr<SafeMediaViewController>& screen) {
    auto list = screen->presentation().listViewController();
    if (!list) return false;
    const auto files = screen->listing().shared();
    const auto rows = list->tableView()->indexPathsForVisibleRows();
    if (rows.empty()) return false;
    for (const auto& path : rows) {
        if (path.row < 0 || std::size_t(path.row) >= files->size()) continue;
        if ((*files)[std::size_t(path.row)]->thumbStatus() != File::ThumbStatusInMemory) return false;
    }
    return true;
}

void OpenFolder_screen(benchmark::State& state) {
    auto& vault = Vault::shared();
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    backend::Headless headless;
    for (auto _ : state) {
        state.PauseTiming();
        ImageCache::sharedInstance().clearCache();
        auto folder = std::make_shared<Folder>("Photos", vault.library, vault.cache);
        auto screen = std::make_shared<ListScreen>(folder);
        screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
        state.ResumeTiming();

        window->setRootViewController(screen); // appears; the load runs on the loading queue
        fnd::RunLoop::main().runUntil([&] { return screen->loadState().loadedData() && !screen->loadState().isLoading(); }, 60);
        // What the end of the load queued for the main thread (taking the loading view away) runs
        // before the frame is drawn, as the run loop does it before the screen's next frame.
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
        while (!visibleShown(screen)) {
            screen->thumbnails().check();
            fnd::RunLoop::main().runUntil(
                [&] { return screen->thumbnails().loadsInFlight() == 0 || visibleShown(screen); }, 5);
        }
        headless.screenshot();

        state.PauseTiming();
        window->setRootViewController(nullptr);
        screen.reset();
        auto drained = std::make_shared<std::atomic<bool>>(false);
        MediaLoadState::dataLoadingQueue()->async([drained] { *drained = true; });
        fnd::RunLoop::main().runUntil([&] { return drained->load(); }, 60);
        // The loading queue hands its hold on the screen back to the main thread: the screen and
        // its items end here, outside the timing, not in the next run's load.
        fnd::RunLoop::main().runPending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(OpenFolder_screen)->Unit(benchmark::kMillisecond);

void OpenFolder_floor(benchmark::State& state) {
    auto& vault = Vault::shared();
    const std::string folder = vault.folderPath();
    const auto rowsOnScreen = static_cast<std::size_t>(std::ceil(480.0 / 64.0)) + 1;
    for (auto _ : state) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") names.emplace_back(name);
            }
            ::closedir(dir);
        }
        fnd::text::sortByText(
            names, [](const std::string& name) -> const std::string& { return name; }, kNaturalOrder);
        for (std::size_t i = 0; i < rowsOnScreen && i < vault.thumbnailPaths.size(); ++i) {
            auto data = fnd::FileManager::contentsAtPath(vault.thumbnailPaths[i]);
            auto image = data ? gfx::Image::fromData(*data) : nullptr;
            auto decoded = image ? decompressImage(*image) : nullptr;
            benchmark::DoNotOptimize(decoded.get());
        }
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(OpenFolder_floor)->Unit(benchmark::kMillisecond);

void OpenFolder_tool(benchmark::State& state) {
    const std::string command = "ls -f '" + Vault::shared().folderPath() + "' > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(OpenFolder_tool)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"OpenFolder_screen", "OpenFolder_floor"}, {"OpenFolder_screen", "OpenFolder_tool"}});
}
