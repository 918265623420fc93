// The disk-usage bar: size texts at their thresholds, the four segments with their minimum shares
// and clamped differences, directory sums checked against du and totals against df, the walk
// stopping when the view goes, and the bar in its popover (iPad) and sheet (iPhone).

#include "SafeMediaFixture.h"

#include "Classes/Browsing/FolderDiskSpaceViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/HXStackBarSegment.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/Label.h"

#include <cstdio>
#include <sys/stat.h>

using namespace safemediatest;

namespace {

using Sizes = FolderDiskSpaceViewController::Sizes;

// The first line a shell command prints.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        if (std::fgets(buffer, sizeof buffer, pipe)) out = buffer;
        ::pclose(pipe);
    }
    return out;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

class FolderDiskSpaceTest : public SafeMediaTest {
protected:
    // The first view of that kind in the tree, depth first.
    template <class T> static std::shared_ptr<T> find(const ui::View::Ptr& view) {
        if (!view) return nullptr;
        if (auto hit = std::dynamic_pointer_cast<T>(view)) return hit;
        for (const auto& sub : view->subviews())
            if (auto hit = find<T>(sub)) return hit;
        return nullptr;
    }
};

} // namespace

TEST(FolderDiskSpaceFormat, SizeTextsSwitchUnitAt1023) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 bytes"},
        {1022, "1022 bytes"},
        {1023, "1.0 KB"},
        {1536, "1.5 KB"},
        {1023ull * 1024 - 1, "1023.0 KB"}, // just under the threshold in single precision
        {1023ull * 1024, "1.0 MB"},
        {1023ull * 1024 * 1024, "1.0 GB"},
        {1ull << 40, "1024.0 GB"},
        {5ull << 40, "5120.0 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FolderDiskSpaceViewController::formatSize(bytes), text) << bytes;
}

TEST(FolderDiskSpaceSegments, SharesMinimumsAndClampedDifferences) {
    constexpr std::uint64_t GB = 1000000000;
    struct Case {
        const char* name;
        Sizes sizes;
        bool withFolder;
        std::vector<float> shares;
        std::vector<std::string> labels, subLabels;
    };
    const std::vector<Case> cases = {
        {"a library of exactly 10,000,000 bytes has no files",
         {100 * GB, 40 * GB, 0, 10000000, 0},
         false,
         {float(59.99 / 100), 0, 0, 0},
         {"iOS", "Local", "iCloud", "Free"},
         {FolderDiskSpaceViewController::formatSize(60 * GB - 10000000), "No Files", "0 bytes",
          FolderDiskSpaceViewController::formatSize(40 * GB)}},
        {"one byte more shows the library, raised to its minimum share",
         {100 * GB, 40 * GB, 10000001, 10000001, 0},
         false,
         {-1, 0.025f, 0, 0},
         {"iOS", "Local", "iCloud", "Free"},
         {"", FolderDiskSpaceViewController::formatSize(10000001), "0 bytes", ""}},
        {"a tiny folder stays visible, the rest of the library gets its share",
         {100 * GB, 40 * GB, 10, 20 * GB, 5 * GB},
         true,
         {0.4f, -1, 0.015f, 0},
         {"iOS", "Other", "Folder", "Free"},
         {"", FolderDiskSpaceViewController::formatSize(25 * GB - 10), "10 bytes", ""}},
        {"an empty folder has no share",
         {100 * GB, 40 * GB, 0, 20 * GB, 0},
         true,
         {0.4f, 0.2f, 0, 0},
         {"iOS", "Other", "Folder", "Free"},
         {"", "", "0 bytes", ""}},
        {"an iCloud folder outside the library: the rest is its minimum, never a wrapped size",
         {100 * GB, 40 * GB, 30 * GB, 20 * GB, 0},
         true,
         {0.4f, 0.025f, 0.3f, 0},
         {"iOS", "Other", "Folder", "Free"},
         {"", "0 bytes", "", ""}},
        {"a library larger than the used space gives the system nothing, not a wrapped size",
         {100 * GB, 40 * GB, 70 * GB, 70 * GB, 0},
         false,
         {0, 0.7f, 0, 0},
         {"iOS", "Local", "iCloud", "Free"},
         {"0 bytes", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto segments = FolderDiskSpaceViewController::segmentsForSizes(c.sizes, c.withFolder);
        ASSERT_EQ(segments.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            if (c.shares[i] >= 0) {
                EXPECT_FLOAT_EQ(segments[i]->percent(), c.shares[i]) << i;
            }
            EXPECT_EQ(segments[i]->label(), c.labels[i]);
            if (!c.subLabels[i].empty()) {
                EXPECT_EQ(segments[i]->subLabel(), c.subLabels[i]) << i;
            }
            EXPECT_EQ(segments[i]->isEmptySegment(), i == 3);
        }
    }
}

TEST_F(FolderDiskSpaceTest, SumsMatchDuAndTotalsMatchDf) {
    auto trip = makeFolder("Trip", 3);
    fnd::FileManager::createDirectory(libraryPath("Trip/Deep/Deeper"), true);
    fnd::FileManager::writeData(libraryPath("Trip/Deep/Deeper/big.bin"), std::string(150000, 'b'), false);
    fnd::FileManager::writeData(libraryPath("Trip/Deep/mid.bin"), std::string(4321, 'm'), false);
    // A link is counted as the link, never as what it points to.
    const std::string outside = libraryPath("../outside.bin");
    fnd::FileManager::writeData(outside, std::string(1000000, 'o'), false);
    fnd::FileManager::createSymbolicLink(libraryPath("Trip/Deep/link"), outside);
    fnd::FileManager::createSymbolicLink(libraryPath("Trip/loop"), libraryPath("Trip"));

    auto usage = std::make_shared<FolderDiskSpaceViewController>(trip);
    const std::string top = libraryPath("Trip");
    struct stat st {};
    ASSERT_EQ(::lstat(top.c_str(), &st), 0);
    const std::uint64_t du = std::stoull(run("du -sb " + quoted(top)));
    EXPECT_EQ(usage->folderSize(top), du - std::uint64_t(st.st_size));
    EXPECT_EQ(usage->folderSize(std::nullopt), 0u);

    std::uint64_t size = 0, avail = 0;
    std::istringstream(run("df -B1 --output=size,avail " + quoted(fnd::Sandbox::root()) + " | tail -1")) >>
        size >> avail;
    EXPECT_EQ(usage->totalDiskSpace(), size);
    // Others write to this disk meanwhile: the free space moves a little between the two reads.
    const double drift = double(usage->freeDiskSpace()) - double(avail);
    EXPECT_LT(std::abs(drift), 256.0 * 1024 * 1024);

    // Once the view goes, walks end with nothing.
    usage->viewWillDisappear(false);
    EXPECT_TRUE(usage->shouldStopLoading());
    EXPECT_EQ(usage->folderSize(top), 0u);
    fnd::FileManager::removeItem(outside);
}

TEST_F(FolderDiskSpaceTest, TheBarReplacesTheSpinnerInThePopoverAndTheSheet) {
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto trip = makeFolder(tablet ? "Pad Trip" : "Trip", 4, makePicture("p.jpg", 320, 240));
        auto screen = open(trip);
        screen->setTitle("Trip");
        settle();

        // Straight after loading: the spinner and "Loading", laid out under each other.
        auto probe = std::make_shared<FolderDiskSpaceViewController>(trip);
        probe->view()->setFrame({0, 0, 320, 105});
        ASSERT_TRUE(probe->isLoading());
        probe->viewDidLayoutSubviews();
        EXPECT_EQ(probe->loadingLabel()->text(), "Loading");
        EXPECT_EQ(probe->loadingActivityView()->frame().y(), 36);
        EXPECT_EQ(probe->loadingLabel()->frame().y(), probe->loadingActivityView()->frame().maxY() + 5);
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Default)->drain();
        pumpUntil([&] { return !probe->isLoading(); });
        ASSERT_TRUE(probe->stackBar());
        EXPECT_TRUE(probe->loadingLabel()->isHidden());
        EXPECT_EQ(probe->stackBar()->frame(), gfx::Rect(12, 16, 296, 40));
        EXPECT_EQ(probe->stackBarLegend()->frame(), gfx::Rect(12, 66, 296, 50));
        ASSERT_EQ(probe->stackBar()->segments().size(), 4u);
        EXPECT_EQ(probe->stackBar()->segments()[2]->label(), "Folder");

        auto cell = std::make_shared<ui::View>(
            gfx::Rect{0, window->bounds().height() - 100, window->bounds().width(), 44});
        window->addSubview(cell);
        screen->totalCellSelected(cell);
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Default)->drain();
        settle();
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Default)->drain();
        settle();
        auto bar = find<HXStackBar>(window);
        ASSERT_TRUE(bar) << "the bar is shown over the screen";
        EXPECT_EQ(bar->segments().size(), 4u);
        EXPECT_EQ(bar->frame(), gfx::Rect(12, 16, 296, 40)) << "the panel is 320 points wide on both frames";
        write(tablet ? "disk-usage-popover-ipad" : "disk-usage-sheet-iphone");
        if (auto sheet = find<HXActionSheet>(window)) {
            EXPECT_FALSE(tablet);
            EXPECT_EQ(sheet->title(), "Disk Usage");
            sheet->dismissAnimated(false);
        }
        cell->removeFromSuperview();
        settle();
    }
}
