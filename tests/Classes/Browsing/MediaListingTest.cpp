// The listing part of a browsing screen on its own, with no screen around it: real vault items in
// a sandbox, ordered, filtered and counted; the custom order read from and written to the items'
// metadata lists.

#include "Classes/Browsing/MediaListing.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Text.h"

#include "Classes/support/VaultFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

class MediaListingTest : public testsupport::VaultFixture {
protected:
    std::shared_ptr<Picture> picture(const std::string& name) {
        EXPECT_TRUE(library->storeFile(name, fnd::Data{1, 2, 3}));
        return std::make_shared<Picture>(name, library, cache);
    }
    std::shared_ptr<Video> video(const std::string& name) {
        return std::make_shared<Video>(name, library, cache);
    }
    std::shared_ptr<Folder> folder(const std::string& title) {
        auto made = std::make_shared<Folder>(title, library, cache);
        made->setTitle(title);
        return made;
    }
    static std::shared_ptr<ConvertFile> job(const std::string& name, std::int32_t status) {
        auto made = std::make_shared<ConvertFile>();
        made->setName(name);
        made->setStatus(status);
        return made;
    }
    static std::vector<std::string> names(const MediaListing::FileList& list) {
        std::vector<std::string> out;
        for (const auto& f : list)
            out.push_back(f->filename().value_or(f->name().value_or("?")));
        return out;
    }
};

TEST_F(MediaListingTest, CustomOrderIsReadUnderTheStoreAndMovesAreWrittenToTheItems) {
    int storeAsked = 0;
    MediaListing listing([&] {
        ++storeAsked;
        return std::static_pointer_cast<FileStoreProtocol>(library);
    });
    auto a = picture("a.jpg"), b = picture("b.jpg"), c = picture("c.jpg"), d = picture("d.jpg");
    for (const auto& unplaced : {a, b, d})
        unplaced->setCustomSortIndex(-1);
    c->setCustomSortIndex(0);
    listing.setFiles({a, b, c, d});
    listing.setSortMode(MediaListing::SortModeCustom);
    listing.setSortOrder(1); // the custom order ignores the direction
    listing.sort();
    EXPECT_EQ(names(listing.files()), (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(storeAsked, 1);

    // d moves to the front: it and the item that held a place are renumbered, the others keep none.
    const auto moved = listing.move(3, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(names(*moved), (std::vector<std::string>{"d.jpg", "c.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(listing.files(), *moved);
    EXPECT_EQ(d->customSortIndex(), 0);
    EXPECT_EQ(c->customSortIndex(), 1);
    EXPECT_EQ(a->customSortIndex(), -1);
    for (const auto& [from, to] : {std::pair{2, 2}, {-1, 0}, {0, -1}, {4, 0}})
        EXPECT_FALSE(listing.move(from, to)) << from << " to " << to;

    // Items made afresh read the places from their metadata lists.
    MediaListing again;
    auto fresh = MediaListing::FileList{std::make_shared<Picture>("a.jpg", library, cache),
                                        std::make_shared<Picture>("b.jpg", library, cache),
                                        std::make_shared<Picture>("c.jpg", library, cache),
                                        std::make_shared<Picture>("d.jpg", library, cache)};
    again.setFiles(fresh);
    again.setSortMode(MediaListing::SortModeCustom);
    again.sort();
    EXPECT_EQ(names(again.files()), (std::vector<std::string>{"d.jpg", "c.jpg", "a.jpg", "b.jpg"}));
}

TEST_F(MediaListingTest, EachModeOrdersTheItemsAndAnUnknownOneKeepsThem) {
    auto small = picture("b small.jpg");
    ASSERT_TRUE(library->storeFile("a big.jpg", fnd::Data(100, 7)));
    auto big = std::make_shared<Picture>("a big.jpg", library, cache);
    small->setDate(fnd::Date::fromReference(50));
    big->setDate(fnd::Date::fromReference(10));
    auto full = folder("c full"), empty = folder("d empty");
    full->setSubItems(std::make_shared<std::vector<std::shared_ptr<File>>>(std::vector<std::shared_ptr<File>>{small}));
    const MediaListing::FileList given{full, small, empty, big};

    struct Case {
        int mode, order;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {MediaListing::SortModeName, 0, {"a big.jpg", "b small.jpg", "c full", "d empty"}},
        {MediaListing::SortModeName, 1, {"d empty", "c full", "b small.jpg", "a big.jpg"}},
        // Newest first under order 0; items without a date count as the reference date.
        {MediaListing::SortModeDate, 0, {"b small.jpg", "a big.jpg", "c full", "d empty"}},
        {MediaListing::SortModeSize, 1, {"a big.jpg", "b small.jpg", "c full", "d empty"}},
        // Only folders hold items; the rest sort as empty folders, in the order given.
        {MediaListing::SortModeCount, 1, {"c full", "b small.jpg", "d empty", "a big.jpg"}},
        {77, 0, {"c full", "b small.jpg", "d empty", "a big.jpg"}},
    };
    MediaListing listing;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " order " << c.order);
        listing.setSortMode(c.mode);
        listing.setSortOrder(c.order);
        std::vector<std::string> shown;
        for (const auto& f : listing.sorted(given))
            shown.push_back(std::dynamic_pointer_cast<Folder>(f) ? *std::dynamic_pointer_cast<Folder>(f)->title()
                                                                  : *f->filename());
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(MediaListingTest, AListSortedTheOtherWayComesOutAsAStableSortMakesIt) {
    // Lists in one order sorted the other way (turned round when no two keys are alike), and lists
    // almost so: each comes out as a stable sort by the mode's key makes it.
    struct Case {
        const char* what;
        int mode;
        std::vector<std::string> names; // given in this order; dates by position when by date
        std::vector<int> days;          // the items' dates, by position, for the date mode
    };
    const Case cases[] = {
        {"names the other way", MediaListing::SortModeName, {"p10.jpg", "P9.jpg", "p2.jpg", "a.jpg"}, {}},
        {"names the other way, two alike",
         MediaListing::SortModeName,
         {"p10.jpg", "b.jpg", "B.jpg", "a.jpg"},
         {}},
        {"names the other way but one", MediaListing::SortModeName, {"d.jpg", "c.jpg", "e.jpg", "a.jpg"}, {}},
        {"a name beyond ASCII", MediaListing::SortModeName, {"é.jpg", "d.jpg", "c.jpg"}, {}},
        {"dates the other way", MediaListing::SortModeDate, {"a.jpg", "b.jpg", "c.jpg"}, {1, 2, 3}},
        {"dates the other way, two alike",
         MediaListing::SortModeDate,
         {"a.jpg", "b.jpg", "c.jpg"},
         {1, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MediaListing::FileList given;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            auto made = picture(c.names[i]);
            if (!c.days.empty()) made->setDate(fnd::Date::fromReference(86400.0 * c.days[i]));
            given.push_back(made);
        }
        for (const int order : {0, 1}) {
            auto expected = given;
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                if (c.mode == MediaListing::SortModeDate) {
                    // Order 0 lists the newest first.
                    const double x = a->date()->secondsSinceReference, y = b->date()->secondsSinceReference;
                    return order == 0 ? y < x : x < y;
                }
                const auto ordering =
                    fnd::text::compare(*a->filename(), *b->filename(),
                                       fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch);
                return ordering ==
                       (order == 1 ? fnd::text::Ordering::Descending : fnd::text::Ordering::Ascending);
            });
            MediaListing listing;
            listing.setSortMode(c.mode);
            listing.setSortOrder(order);
            EXPECT_EQ(names(listing.sorted(given)), names(expected)) << "order " << order;
        }
    }
}

TEST_F(MediaListingTest, FiltersCountsAndTheFooterFollowTheKindsListed) {
    auto p = picture("p.jpg");
    auto v = video("v.mp4"), w = video("w.mp4");
    auto f = folder("Trips");
    auto converting = job("conv", ConvertFile::StatusDownloading - 1),
         downloading = job("down", ConvertFile::StatusDownloading);
    MediaListing listing;
    listing.setFiles({p, v, f, w, converting, downloading});
    listing.countItems("test");
    listing.refreshAvailableTypes();
    EXPECT_EQ(listing.counts().totalCount, 6);
    EXPECT_EQ(listing.availableTypes(), (std::vector<int>{MediaListing::MediaFilterPhotos, MediaListing::MediaFilterVideos,
                                                           MediaListing::MediaFilterFolders,
                                                           MediaListing::MediaFilterDownloads}));
    EXPECT_EQ(listing.totalUnitText(), "1 Picture,2 Videos,1 Folder,1 Conversion,1 Download");

    struct Case {
        int filter;
        MediaListing::FileList passed;
        const char* footer;
    };
    const Case cases[] = {
        {MediaListing::MediaFilterPhotos, {p}, "1 Picture"},
        {MediaListing::MediaFilterVideos, {v, w}, "2 Videos"},
        {MediaListing::MediaFilterFolders, {f}, "1 Folder"},
        {MediaListing::MediaFilterDownloads, {downloading}, "1 Download"},
        // No filter: nothing filtered, every item counted and shown.
        {MediaListing::MediaFilterAll, {}, "1 Picture,2 Videos,1 Folder,1 Conversion,1 Download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        listing.setFilter(c.filter);
        listing.applyFilter();
        listing.countItems("test");
        EXPECT_EQ(listing.filtered(), c.passed);
        EXPECT_EQ(listing.shown(), c.passed.empty() ? listing.files() : c.passed);
        EXPECT_EQ(listing.totalUnitText(), c.footer);
        EXPECT_EQ(listing.counts().totalCount, 6) << "the total is of every item";
    }
    EXPECT_FALSE(MediaListing::matches(*converting, MediaListing::MediaFilterVideos)) << "a conversion is no video";
    EXPECT_EQ(listing.range(4, 99), (MediaListing::FileList{converting, downloading}));
    EXPECT_EQ(listing.find(f.get()), f);
    EXPECT_EQ(listing.find(nullptr), nullptr);
}

} // namespace
