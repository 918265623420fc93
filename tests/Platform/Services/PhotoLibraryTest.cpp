#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Services/PhotoLibrary.h"
#include "support/GfxFixtures.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void writePicture(const std::string& path, int w, int h, double date = 0) {
    fnd::Data png = gfx::codec::pngEncode(*gfxtest::storedQuadrants(w, h));
    ASSERT_TRUE(fnd::FileManager::writeData(path, png, false));
    if (date != 0) {
        ASSERT_TRUE(fnd::FileManager::setModificationDate(path, fnd::Date{date}));
    }
}

class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fnd::Sandbox::photoLibraryDirectory();
        for (const char* album : {"Camera Roll", "Holidays 10", "Holidays 9", ".hidden", "Empty"})
            ASSERT_TRUE(fnd::FileManager::createDirectory(root + "/" + album, true));
        writePicture(root + "/Camera Roll/b.png", 400, 200, 300);
        writePicture(root + "/Camera Roll/a.PNG", 100, 300, 200);
        writePicture(root + "/Camera Roll/c.png", 60, 60, 300);
        std::ofstream(root + "/Camera Roll/notes.txt") << "not a picture";
        writePicture(root + "/Holidays 9/x.png", 50, 50);
        writePicture(root + "/loose.png", 50, 50); // outside any album
    }
    testsupport::ScopedSandbox sandbox;
    std::string root;
};

TEST_F(PhotoLibraryTest, AlbumsAreTheFoldersInNameOrder) {
    svc::PhotoLibrary library;
    EXPECT_EQ(library.authorizationStatus(), svc::PhotoLibraryAuthorization::Authorized);
    std::vector<std::string> names;
    for (const auto& group : library.groups()) names.push_back(group->name() + ":" + std::to_string(group->numberOfAssets()));
    EXPECT_EQ(names, (std::vector<std::string>{"Camera Roll:3", "Empty:0", "Holidays 9:1", "Holidays 10:0"}));
    EXPECT_EQ(library.groups()[1]->posterImage(), nullptr);
}

TEST_F(PhotoLibraryTest, AssetsComeOldestFirstWithThumbnailsAndPictures) {
    auto roll = svc::PhotoLibrary().groups().front();
    std::vector<std::string> files;
    for (const auto& asset : roll->assets()) files.push_back(asset->fileName());
    EXPECT_EQ(files, (std::vector<std::string>{"a.PNG", "b.png", "c.png"})); // by date, then name
    EXPECT_EQ(roll->assets()[0]->date().secondsSinceReference, 200);

    const auto& wide = roll->assets()[1];
    EXPECT_EQ(wide->pixelSize(), (fnd::Size{400, 200}));
    auto thumbnail = wide->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (fnd::Size{75, 75}));
    EXPECT_EQ(thumbnail->scale(), 2);
    // The middle square of a picture whose left half is red and blue, right half green and white.
    EXPECT_EQ(thumbnail->bitmap()->pixel(10, 10), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(thumbnail->bitmap()->pixel(140, 140), (gfx::Pixel{255, 255, 255, 255}));
    auto small = roll->assets()[2]->thumbnail(); // enlarged to the thumbnail's size
    ASSERT_TRUE(small);
    EXPECT_EQ(small->bitmap()->width(), 150);

    auto full = wide->fullScreenImage();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->bitmap()->width(), 400);
    EXPECT_TRUE(wide->data().has_value());
    EXPECT_TRUE(roll->posterImage());
}

TEST_F(PhotoLibraryTest, MissingOrUnreadableLibraries) {
    svc::PhotoLibrary missing(root + "/nowhere");
    EXPECT_EQ(missing.authorizationStatus(), svc::PhotoLibraryAuthorization::Authorized);
    EXPECT_TRUE(missing.groups().empty());
    svc::PhotoLibrary file(root + "/loose.png");
    EXPECT_EQ(file.authorizationStatus(), svc::PhotoLibraryAuthorization::Denied);
    EXPECT_TRUE(file.groups().empty());

    // A damaged picture is listed but gives no pictures.
    std::ofstream(root + "/Holidays 9/broken.jpg") << "garbage";
    auto holidays = svc::PhotoLibrary().groups()[2];
    ASSERT_EQ(holidays->numberOfAssets(), 2u);
    for (const auto& asset : holidays->assets())
        if (asset->fileName() == "broken.jpg") {
            EXPECT_EQ(asset->thumbnail(), nullptr);
            EXPECT_EQ(asset->fullScreenImage(), nullptr);
            EXPECT_FALSE(asset->pixelSize());
        }
}

} // namespace

namespace {

TEST_F(PhotoLibraryTest, ThumbnailsMadeSideBySideAreCachedAsTheAssetsMakeThem) {
    const std::string many = root + "/Many";
    ASSERT_TRUE(fnd::FileManager::createDirectory(many, true));
    const struct {
        int w, h;
    } sizes[] = {{400, 200}, {120, 300}, {60, 60}, {300, 300}, {500, 100}, {90, 160}, {240, 180}, {64, 48}, {333, 222}};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        writePicture(many + "/p" + std::to_string(i) + ".png", sizes[i].w, sizes[i].h, 1000 + double(i));
    ASSERT_TRUE(fnd::FileManager::writeData(many + "/damaged.png", std::string_view("no picture at all"), false));
    ASSERT_TRUE(fnd::FileManager::setModificationDate(many + "/damaged.png", fnd::Date{5000}));
    std::shared_ptr<svc::PhotoLibraryGroup> group;
    for (const auto& g : svc::PhotoLibrary().groups())
        if (g->name() == "Many") group = g;
    ASSERT_TRUE(group);
    std::vector<std::shared_ptr<const svc::PhotoLibraryAsset>> assets(group->assets().begin(), group->assets().end());
    ASSERT_EQ(assets.size(), std::size(sizes) + 1);

    // What each asset makes alone.
    std::vector<gfx::Image::Ptr> alone;
    svc::PhotoLibraryAsset::clearThumbnailCacheForTesting();
    for (const auto& asset : assets) alone.push_back(asset->thumbnail());
    svc::PhotoLibraryAsset::clearThumbnailCacheForTesting();
    svc::PhotoLibraryAsset::prepareThumbnails({});
    svc::PhotoLibraryAsset::prepareThumbnails(assets);

    // The files change under the same size and date: only the cache can answer now.
    for (const auto& asset : assets) {
        const auto before = fnd::FileManager::attributesOfItem(asset->path());
        ASSERT_TRUE(before);
        ASSERT_TRUE(fnd::FileManager::writeData(asset->path(), std::string(before->size, 'x'), false));
        ASSERT_TRUE(fnd::FileManager::setModificationDate(asset->path(), before->modificationDate));
    }
    for (std::size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(assets[i]->fileName());
        const auto prepared = assets[i]->thumbnail();
        ASSERT_EQ(bool(prepared), bool(alone[i])) << "the damaged file has none either way";
        if (!prepared) continue;
        ASSERT_EQ(prepared->bitmap()->width(), alone[i]->bitmap()->width());
        for (int y = 0; y < prepared->bitmap()->height(); y += 7)
            for (int x = 0; x < prepared->bitmap()->width(); x += 7)
                ASSERT_EQ(prepared->bitmap()->pixel(x, y), alone[i]->bitmap()->pixel(x, y)) << x << "," << y;
    }
}

} // namespace
