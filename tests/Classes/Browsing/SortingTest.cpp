// Sorting, filtering and counting a browsing screen's items, the sort popover and the custom
// order written to the items' metadata lists.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/SortOption.h"
#include "Classes/Browsing/SortOptionsView.h"
#include "Classes/Browsing/SortOptionsViewCell.h"
#include "Classes/Browsing/SortOptionsViewController.h"
#include "Classes/Browsing/TotalCountView.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutCustomView.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Label.h"

#include "Classes/support/VaultFixture.h"
#include "External/libraries/Core/ArrayExtensions.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include <typeinfo>

using namespace browsingtest;

namespace {

struct Vault : testsupport::VaultFixture {
    void TestBody() override {}
    using VaultFixture::cache;
    using VaultFixture::library;
    using VaultFixture::libraryPath;
    using VaultFixture::plistXML;
};

class SortingTest : public BrowsingTest {
protected:
    std::shared_ptr<ScriptedScreen> loaded(MediaViewController::FileList list) {
        auto screen = makeScreen(false);
        screen->queueResult(std::move(list));
        screen->reloadData();
        return screen;
    }
    static std::vector<std::string> names(const MediaViewController::FileList& list) {
        std::vector<std::string> out;
        for (const auto& f : list)
            out.push_back(f->filename().value_or(f->name().value_or("?")));
        return out;
    }
    static std::shared_ptr<File> dated(const std::string& name, double seconds) {
        auto f = item(name);
        f->setDate(fnd::Date::fromReference(seconds));
        return f;
    }
};

TEST_F(SortingTest, NameDateAndSizeOrdersAreStable) {
    auto screen = loaded({item("file 10"), item("File 2"), item("b"), item("B"), item("a")});
    screen->sortControls().setSortOrder(0);
    screen->sortControls().setSortMode(MediaViewController::SortModeName);
    // Numbers by value, case ignored; "b" and "B" keep their order.
    EXPECT_EQ(names(screen->listing().files()), (std::vector<std::string>{"a", "b", "B", "File 2", "file 10"}));
    screen->sortControls().setSortOrder(1);
    EXPECT_EQ(names(screen->listing().files()), (std::vector<std::string>{"file 10", "File 2", "b", "B", "a"}));
    EXPECT_EQ(screen->ownState->sortOrder(), 1) << "every change is saved";

    auto byDate = loaded({dated("old", 10), dated("new", 30), dated("mid", 20), dated("mid2", 20)});
    byDate->sortControls().setSortOrder(0);
    byDate->sortControls().setSortMode(MediaViewController::SortModeDate);
    EXPECT_EQ(names(byDate->listing().files()), (std::vector<std::string>{"new", "mid", "mid2", "old"}))
        << "newest first";
    byDate->sortControls().setSortOrder(1);
    EXPECT_EQ(names(byDate->listing().files()), (std::vector<std::string>{"old", "mid", "mid2", "new"}));

    auto sized = [](const std::string& n, double seconds) {
        auto f = item(n);
        f->setDuration(seconds); // a streaming item's length is its duration
        return f;
    };
    auto bySize = loaded({sized("long", 90), sized("short", 5), sized("mid", 30), sized("mid2", 30)});
    bySize->sortControls().setSortOrder(0);
    bySize->sortControls().setSortMode(MediaViewController::SortModeSize);
    EXPECT_EQ(names(bySize->listing().files()), (std::vector<std::string>{"short", "mid", "mid2", "long"}));
    bySize->sortControls().setSortMode(77); // an unknown mode keeps the order
    EXPECT_EQ(names(bySize->listing().files()), (std::vector<std::string>{"short", "mid", "mid2", "long"}));
}

TEST_F(SortingTest, NameOrderSortsEachKindByItsOwnNameInBothDirections) {
    // Vault items by file name, folders by title, streaming items by name: 150 items of five kinds
    // in a shuffled order, names equal but for case in pairs, so that ties keep the given order.
    Vault vault;
    MediaViewController::FileList given;
    std::vector<std::string> sortNames;
    for (int i = 0; i < 150; ++i) {
        const int n = (i * 37) % 150;
        const std::string stem = (n % 2 ? "Item " : "item ") + std::to_string(n / 2);
        std::shared_ptr<File> file;
        std::string sortName = stem;
        switch (i % 5) {
        case 0: file = std::make_shared<Picture>(sortName = stem + ".jpg", vault.library, vault.cache); break;
        case 1: file = std::make_shared<Video>(sortName = stem + ".mp4", vault.library, vault.cache); break;
        case 2: file = std::make_shared<VideoURL>(sortName = stem + ".m4v", vault.library, vault.cache); break;
        case 3: {
            auto folder = std::make_shared<Folder>("folder " + std::to_string(i), vault.library, vault.cache);
            folder->setTitle(stem);
            file = folder;
            break;
        }
        default:
            file = item(stem);
            file->setFilename("a file name it does not sort by");
        }
        given.push_back(file);
        sortNames.push_back(sortName);
    }
    for (const int order : {0, 1}) {
        SCOPED_TRACE(order);
        std::vector<std::size_t> expected(given.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            const auto o = fnd::text::localizedStandardCompare(sortNames[a], sortNames[b]);
            return o == (order ? fnd::text::Ordering::Descending : fnd::text::Ordering::Ascending);
        });
        auto screen = loaded(given);
        screen->listing().setSortOrder(order);
        screen->listing().setSortMode(MediaViewController::SortModeName);
        const auto sorted = screen->listing().sorted(given);
        ASSERT_EQ(sorted.size(), given.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], given[expected[i]]) << "place " << i << ": " << sortNames[expected[i]];
        // A list already in order, as a folder's load gives it, stays as it is, ties included; one
        // pair out of place at its very end is still put right.
        EXPECT_EQ(screen->listing().sorted(sorted), sorted);
        auto lastSwapped = sorted;
        std::swap(lastSwapped[lastSwapped.size() - 2], lastSwapped.back());
        EXPECT_EQ(screen->listing().sorted(lastSwapped), sorted);
    }
}

TEST_F(SortingTest, CustomOrderMovesIndexedItemsAndRowMovesRenumberThem) {
    Vault vault;
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        ASSERT_TRUE(vault.library->storeFile(n, fnd::Data{1, 2, 3}));
    auto pic = [&](const char* n) { return std::make_shared<Picture>(n, vault.library, vault.cache); };
    auto a = pic("a.jpg"), b = pic("b.jpg"), c = pic("c.jpg");
    b->setCustomSortIndex(2);
    c->setCustomSortIndex(0);
    auto folder = Folder::folderWithPath("", vault.library, vault.cache);
    auto screen = loaded({a, b, c});
    screen->setFolder(folder);
    screen->sortControls().setSortMode(MediaViewController::SortModeCustom);
    // c goes to 0; b's index 2 is not below the remaining count, so it is appended.
    EXPECT_EQ(names(screen->listing().files()), (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg"}));

    // Rows: a (none), b (index 1), c (none), d (index 3), e (none); e moves from 3... to 0.
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
        auto p = pic(n);
        p->setCustomSortIndex(-1);
    }
    auto items5 = MediaViewController::FileList{pic("a.jpg"), pic("b.jpg"), pic("c.jpg"), pic("d.jpg"), pic("e.jpg")};
    std::dynamic_pointer_cast<MediaFile>(items5[1])->setCustomSortIndex(1);
    std::dynamic_pointer_cast<MediaFile>(items5[3])->setCustomSortIndex(3);
    screen->setFiles(items5);
    screen->contentDelegate().fileListMovedFromIndex(3, 0);
    EXPECT_EQ(names(screen->listing().files()),
              (std::vector<std::string>{"d.jpg", "a.jpg", "b.jpg", "c.jpg", "e.jpg"}));
    // The moved item and every item that had an index hold their new positions, on disk at once.
    const std::pair<const char*, const char*> expected[] = {
        {"d.jpg", "<integer>0</integer>"}, {"b.jpg", "<integer>2</integer>"}};
    for (const auto& [name, value] : expected) {
        const std::string xml = Vault::plistXML(vault.libraryPath(std::string(".") + name + ".plist"));
        EXPECT_NE(xml.find("customSortIndex"), std::string::npos) << name << "\n" << xml;
        EXPECT_NE(xml.find(value), std::string::npos) << name << "\n" << xml;
    }
    EXPECT_EQ(pic("a.jpg")->customSortIndex(), -1) << "items without an index keep none";
    EXPECT_EQ(pic("e.jpg")->customSortIndex(), -1);
    screen->contentDelegate().fileListMovedFromIndex(2, 2); // same row: nothing
    EXPECT_EQ(pic("b.jpg")->customSortIndex(), 2);
}

TEST_F(SortingTest, CustomOrderPlacesLongListsAsOneMoveAfterAnother) {
    // Each case: the screen's items (p0000.jpg...), the custom index of item i (-1 for none), and
    // the list given to the sort as indexes into the items (in that order, repeats allowed).
    struct Case {
        const char* what;
        int count;
        std::function<int(int)> indexOf;
        std::function<std::vector<int>(int)> given;
    };
    auto all = [](int count) {
        std::vector<int> order;
        for (int i = count - 1; i >= 0; --i)
            order.push_back(i);
        return order;
    };
    const Case cases[] = {
        {"a place for one item in three, some past the end", 700,
         [](int i) { return i % 3 ? -1 : (i * 7) % 760; }, all},
        {"every item at the front", 40, [](int) { return 0; }, all},
        {"every item placed, in reverse", 600, [](int i) { return 599 - i; }, all},
        {"placed items the given list lacks are added", 300,
         [](int i) { return i % 2 ? -1 : (i * 13) % 300; },
         [](int count) {
             std::vector<int> order;
             for (int i = 0; i < count; i += 4)
                 order.push_back(i);
             return order;
         }},
        {"an item given twice", 50, [](int i) { return i % 5 ? -1 : 49 - i; },
         [](int count) {
             std::vector<int> order = {7, 7};
             for (int i = 0; i < count; ++i)
                 order.push_back(i);
             return order;
         }},
        {"a placed item given twice", 50, [](int i) { return i % 5 ? -1 : 49 - i; },
         [](int count) {
             std::vector<int> order = {10, 10};
             for (int i = 0; i < count; ++i)
                 order.push_back(i);
             return order;
         }},
        {"nothing given", 30, [](int i) { return i; }, [](int) { return std::vector<int>{}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vault vault;
        MediaViewController::FileList items;
        std::vector<std::pair<int, std::shared_ptr<File>>> placed;
        for (int i = 0; i < c.count; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "p%04d.jpg", i);
            if (const int index = c.indexOf(i); index >= 0) {
                // The list an earlier session wrote; the index is read from it on the first sort.
                std::ofstream(vault.libraryPath(std::string(".") + name + ".plist"))
                    << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    << "<key>customSortIndex</key><integer>" << index << "</integer></dict></plist>\n";
                placed.emplace_back(index, nullptr);
            }
            items.push_back(std::make_shared<Picture>(name, vault.library, vault.cache));
            if (!placed.empty() && !placed.back().second) placed.back().second = items.back();
        }
        MediaViewController::FileList given;
        for (const int i : c.given(c.count))
            given.push_back(items[std::size_t(i)]);

        // By name, then each placed item moved to its place in turn, the lowest index first.
        auto expected = given;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return *a->filename() < *b->filename(); });
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [index, file] : placed)
            moveObject(expected, file, std::size_t(index));

        auto screen = loaded(items);
        screen->listing().setSortMode(MediaViewController::SortModeCustom);
        EXPECT_EQ(names(screen->listing().sorted(given)), names(expected));
    }
}

TEST_F(SortingTest, FilterSegmentsFollowTheKindsAndCountsFollowTheFilter) {
    auto folder = std::make_shared<Folder>();
    folder->setTitle("Trips");
    auto photo = std::make_shared<Picture>();
    photo->setFilename("p.jpg");
    auto v1 = std::make_shared<Video>(), v2 = std::make_shared<Video>();
    v1->setFilename("v1.mp4");
    v2->setFilename("v2.mp4");

    // One kind only: no control.
    auto single = loaded({std::make_shared<Picture>(), std::make_shared<Picture>()});
    EXPECT_EQ(single->listing().availableTypes(), std::vector<int>{MediaViewController::MediaFilterPhotos});
    EXPECT_FALSE(single->sortControls().mediaFilterSegmentedControl());

    auto mixed = loaded({photo, folder});
    auto control = mixed->sortControls().mediaFilterSegmentedControl();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->numberOfSegments(), 3u);
    EXPECT_EQ(control->titleForSegmentAtIndex(0), "All");
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "Photos");
    EXPECT_EQ(control->titleForSegmentAtIndex(2), "Folders");
    EXPECT_EQ(mixed->mediaView()->headerView(), control);

    auto screen = loaded({photo, v1, v2});
    EXPECT_EQ(screen->getTotalUnitStringText(), "1 Picture,2 Videos");
    EXPECT_EQ(fnd::CrashReport::sharedInstance().value("lastRefreshMediaCount"),
              "using self.files on " + screen->classInfo().name());
    // Under "Photos" only the photos are counted; the total stays every item.
    screen->sortControls().mediaFilterSegmentedControl()->setSelectedSegmentIndex(1);
    screen->actionMediaFilterChanged();
    EXPECT_EQ(screen->listing().filter(), MediaViewController::MediaFilterPhotos);
    EXPECT_EQ(screen->listing().filtered().size(), 1u);
    EXPECT_EQ(screen->getTotalUnitStringText(), "1 Picture");
    EXPECT_EQ(screen->listing().counts().totalCount, 3);
    EXPECT_EQ(fnd::CrashReport::sharedInstance().value("lastRefreshMediaCount"),
              "using self.filteredFiles on " + screen->classInfo().name());

    // The photo goes: an empty filter result counts (and shows) every item.
    screen->setFiles({v1, v2});
    screen->reloadView();
    EXPECT_TRUE(screen->listing().filtered().empty());
    EXPECT_EQ(screen->getTotalUnitStringText(), "2 Videos");

    // Conversion jobs count as conversions or, downloading, as downloads.
    auto converting = std::make_shared<ConvertFile>(), downloading = std::make_shared<ConvertFile>();
    downloading->setStatus(ConvertFile::StatusDownloading);
    auto jobs = loaded({converting, downloading, folder});
    EXPECT_EQ(jobs->getTotalUnitStringText(), "1 Folder,1 Conversion,1 Download");
    EXPECT_EQ(jobs->listing().availableTypes(),
              (std::vector<int>{MediaViewController::MediaFilterFolders, MediaViewController::MediaFilterDownloads}));
    EXPECT_TRUE(MediaListing::matches(*downloading, MediaViewController::MediaFilterDownloads));
    EXPECT_FALSE(MediaListing::matches(*converting, MediaViewController::MediaFilterVideos));
    EXPECT_EQ(loaded({})->getTotalUnitStringText(), "");

    // An item counts by its flags before its class: a directory as a folder, a video-marked photo
    // as a video, a link as a video; a plain record by its flags, else not at all.
    struct Case {
        std::shared_ptr<File> item;
        bool directory, video;
        const char* counted;
    };
    const std::vector<Case> cases = {
        {std::make_shared<Picture>(), false, false, "1 Picture"}, {std::make_shared<Picture>(), false, true, "1 Video"},
        {std::make_shared<Picture>(), true, false, "1 Folder"},   {std::make_shared<Video>(), true, true, "1 Folder"},
        {std::make_shared<VideoURL>(), false, false, "1 Video"},  {std::make_shared<Folder>(), true, false, "1 Folder"},
        {std::make_shared<File>(), false, true, "1 Video"},       {std::make_shared<File>(), false, false, ""},
    };
    for (const auto& c : cases) {
        c.item->setIsDirectory(c.directory);
        c.item->setIsVideo(c.video);
        EXPECT_EQ(loaded({c.item})->getTotalUnitStringText(), c.counted)
            << typeid(*c.item).name() << " directory " << c.directory << " video " << c.video;
    }
}

TEST_F(SortingTest, OptionsListByModeAndTapsChangeModeOrFlipTheOrder) {
    auto custom = SortOption::make(4, "Custom");
    auto name = SortOption::make(0, "Z-A", "A-Z");
    auto date = SortOption::make(1, "Date", "Date");
    EXPECT_FALSE(custom->canChangeDirection());
    EXPECT_TRUE(name->canChangeDirection());
    EXPECT_EQ(custom->compare(*name), fnd::text::Ordering::Descending);
    EXPECT_EQ(name->compare(*custom), fnd::text::Ordering::Same);

    auto window = makeWindow();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    auto screen = loaded({dated("x", 1), dated("y", 2)});
    screen->listing().setSortOptions({custom, date, name});
    screen->sortControls().setSortOrder(0);
    screen->actionSort(nullptr);
    auto popover = screen->sortControls().sortOptionsViewController();
    ASSERT_TRUE(popover);
    ASSERT_EQ(popover->optionsArray().size(), 3u);
    EXPECT_EQ(popover->optionsArray()[0], name);
    EXPECT_EQ(popover->optionsArray()[2], custom);

    // Another mode: the screen keeps its order, and so does the popover's mark.
    popover->selectOptionAtIndex(1);
    EXPECT_EQ(screen->listing().sortMode(), 1);
    EXPECT_EQ(screen->listing().sortOrder(), 0);
    EXPECT_EQ(popover->sortOrder(), 0);
    EXPECT_EQ(names(screen->listing().files()), (std::vector<std::string>{"y", "x"}));
    // The active "Date" again: the order flips.
    popover->selectOptionAtIndex(1);
    EXPECT_EQ(screen->listing().sortOrder(), 1);
    EXPECT_EQ(names(screen->listing().files()), (std::vector<std::string>{"x", "y"}));
    // The active "Custom" again: nothing is reported.
    popover->selectOptionAtIndex(2);
    ASSERT_EQ(screen->listing().sortMode(), 4);
    screen->listing().setSortMode(4);
    screen->ownState->setSortOrder(-5);
    popover->selectOptionAtIndex(2);
    EXPECT_EQ(screen->ownState->sortOrder(), -5) << "the screen was not told";

    // The active row shows its direction's picture; the others none.
    auto table = popover->sortOptionsView()->tableView();
    table->reloadData();
    table->layoutIfNeeded();
}

TEST_F(SortingTest, ThePopoverIsSizedByItsOptionsOnEachFrame) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        auto window = makeWindow();
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        auto screen = loaded({item("a")});
        screen->listing().setSortOptions({SortOption::make(0, "Z-A", "A-Z"), SortOption::make(1, "Date", "Date"),
                                SortOption::make(2, "Size", "Size")});
        auto anchor = std::make_shared<ui::View>(gfx::Rect(10, 10, 30, 30));
        root->view()->addSubview(anchor);
        screen->actionSort(anchor);
        auto popover = screen->sortControls().sortOptionsViewController();
        ASSERT_TRUE(popover);
        if (idiom == fnd::InterfaceIdiom::Phone)
            EXPECT_EQ(popover->view()->frame().height(), 135) << "three rows of 45 above the sheet's Done";
        else
            EXPECT_EQ(popover->contentSizeForViewInPopover(), gfx::Size(250, 130));
        fnd::NotificationCenter::defaultCenter().post(kHXActionSheetDismissNotification);
        clock.advance(1);
        pump();
    }
}

TEST_F(SortingTest, FooterCentresIconAndTextAndHidesThemWhenEmpty) {
    TotalCountView footer({0, 0, 320, 60});
    footer.setLabelFont(gfx::Font::boldSystemFont(20));
    footer.setTotalIcon(gfx::Image::make(gfx::Bitmap::make(20, 20)));
    footer.setContentBackgroundPadding({-4, -6, 8, 12});
    footer.setTotalText("2 Videos");
    footer.layoutIfNeeded();
    const auto icon = footer.totalImageView()->frame();
    const auto label = footer.totalLabel()->frame();
    EXPECT_EQ(icon.size, gfx::Size(20, 20));
    EXPECT_NEAR(icon.x() + (label.x() + label.width() - icon.x()) / 2, 160, 1) << "centred as a group";
    EXPECT_EQ(label.x(), icon.x() + 30);
    EXPECT_EQ(icon.y(), 20);
    const auto back = footer.contentBackgroundImageView()->frame();
    EXPECT_EQ(back.x(), icon.x() - 6);
    EXPECT_EQ(back.y(), label.y() - 4);
    EXPECT_EQ(back.width(), label.width() + 30 + 12);
    EXPECT_FALSE(footer.totalImageView()->isHidden());
    footer.setTotalText("");
    EXPECT_TRUE(footer.totalImageView()->isHidden());
    EXPECT_TRUE(footer.contentBackgroundImageView()->isHidden());
}

} // namespace
