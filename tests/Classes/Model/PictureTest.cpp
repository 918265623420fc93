#include "Classes/Model/Picture.h"

#include "Classes/Model/Folder.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/UIKit/Pasteboard.h"

#include "Classes/support/VaultFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <iterator>

namespace {

class PictureTest : public testsupport::VaultFixture {
protected:
    PictureTest() { folder = Folder::folderWithPath("Holiday", library, cache); }
    ~PictureTest() override { fnd::Device::resetForTesting(); }

    // A copy of a JPEG with an EXIF block that names the orientation (1-8).
    std::string withExifOrientation(const std::string& jpeg, int orientation, const std::string& name) const {
        std::ifstream in(jpeg, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const unsigned char app1[] = {0xFF, 0xE1, 0x00, 34,   'E',  'x',  'i', 'f', 0, 0,    'I', 'I', 42, 0, 8, 0, 0,
                                      0,    1,    0,    0x12, 0x01, 3,    0,   1,   0, 0,    0,   (unsigned char)orientation,
                                      0,    0,    0,    0,    0,    0,    0};
        std::string out = bytes.substr(0, 2) + std::string(reinterpret_cast<const char*>(app1), sizeof app1) +
                          bytes.substr(2);
        return makeFile(name, out);
    }
    std::string thumbnailOf(const Picture& p) const { return cachePath(*p.thumbnailFileName()); }
    std::string previewOf(const Picture& p) const { return cachePath(*p.previewFileName()); }

    std::shared_ptr<Folder> folder;
};

TEST_F(PictureTest, ImportedPhotosGetThumbnailsAndOnlyLargeOnesAPreview) {
    // Phone interface at scale 2: thumbnails 150 pixels high, previews at most 480 on their long side.
    struct Case {
        std::string name;
        int width, height;
        bool move;
        bool preview;
        std::string previewSize;  // when made
        std::string thumbnailSize;
    };
    const std::vector<Case> cases = {
        {"large.jpg", 1200, 900, false, true, "480x360", "200x150"},
        {"tall.png", 300, 600, true, true, "240x480", "75x150"},
        {"small.png", 300, 400, false, false, "", "113x150"},
        {"wide.tiff", 640, 480, true, true, "480x360", "200x150"},
        {"pic.bmp", 200, 100, false, false, "", "300x150"},
        {"anim.gif", 800, 600, false, false, "", "200x150"},
    };
    std::vector<std::shared_ptr<Picture>> pictures;
    for (const auto& c : cases) {
        const std::string source = makePicture(c.name, c.width, c.height);
        ASSERT_FALSE(source.empty()) << c.name;
        auto picture = Picture::importFile(source, c.move, folder, library, cache, c.name);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->relativePath(), "Holiday/" + c.name);
        EXPECT_EQ(fnd::FileManager::fileExists(source), !c.move) << c.name;
        pictures.push_back(picture);
    }
    ASSERT_TRUE(waitForQueueIdle());
    fnd::RunLoop::main().runPending();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto& p = *pictures[i];
        EXPECT_EQ(identify(thumbnailOf(p)), c.thumbnailSize) << c.name;
        EXPECT_EQ(fnd::FileManager::fileExists(previewOf(p)), c.preview) << c.name;
        if (c.preview) {
            EXPECT_EQ(identify(previewOf(p)), c.previewSize) << c.name;
        }
        const std::string xml = plistXML(libraryPath("Holiday/." + c.name + ".plist"));
        EXPECT_NE(xml.find("<key>needsPreview</key>"), std::string::npos) << c.name << xml;
        EXPECT_NE(xml.find(c.preview ? "<true/>" : "<false/>", xml.find("needsPreview")), std::string::npos)
            << c.name << xml;
        EXPECT_NE(xml.find(*p.thumbnailFileName()), std::string::npos) << c.name;
    }
    EXPECT_EQ(folder->count(), std::int32_t(cases.size()));
}

TEST_F(PictureTest, PreviewsAreTurnedUprightByTheExifOrientation) {
    const std::string plain = makePicture("plain.jpg", 600, 400);
    struct Case {
        int orientation;
        std::string preview;
    };
    for (const auto& c : std::vector<Case>{{1, "480x320"}, {3, "480x320"}, {6, "320x480"}, {8, "320x480"}}) {
        const std::string name = "o" + std::to_string(c.orientation) + ".jpg";
        auto picture = Picture::importFile(withExifOrientation(plain, c.orientation, name), false, folder, library,
                                           cache, name);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(waitForQueueIdle());
        EXPECT_EQ(identify(previewOf(*picture)), c.preview) << "orientation " << c.orientation;
    }
}

TEST_F(PictureTest, ATwelveMegapixelPhotoIsPreviewedFromABoundedDecode) {
    const std::string source = makePicture("big.jpg", 4000, 3000);
    ASSERT_FALSE(source.empty());
    auto picture = Picture::importFile(source, false, folder, library, cache, "big.jpg");
    ASSERT_TRUE(picture);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(identify(previewOf(*picture)), "480x360");
    EXPECT_EQ(identify(thumbnailOf(*picture)), "200x150");
    EXPECT_EQ(picture->sizeString(), "4000x3000");
}

TEST_F(PictureTest, OnTheTabletInterfaceAThousandSquarePhotoNeedsNoPreview) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    auto picture = Picture::importFile(makePicture("square.png", 1000, 1000), false, folder, library, cache, "square.png");
    ASSERT_TRUE(picture);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_FALSE(picture->needsPreview());
    EXPECT_FALSE(fnd::FileManager::fileExists(previewOf(*picture)));
    EXPECT_EQ(identify(thumbnailOf(*picture)), "300x300") << "150 points at scale 2";
}

TEST_F(PictureTest, ACorruptFileIsRefusedAndLeavesNothingBehind) {
    const std::string bogus = makeFile("broken.jpg", std::string(4096, '\x42'));
    const std::string truncatedHeader = makeFile("cut.png", "\x89PNG\r\n\x1a\n\x00\x00");
    // A photo whose header is whole but whose data ends after 5 KB.
    const std::string photo = makePicture("photo.jpg", 1600, 1200);
    ASSERT_FALSE(photo.empty());
    std::ifstream in(photo, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 10000u);
    const std::string cutShort = makeFile("cut.jpg", bytes.substr(0, 5000));
    for (const auto& source : {bogus, truncatedHeader, cutShort}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(Picture::importFile(source, true, folder, library, cache, "x.jpg"));
        EXPECT_TRUE(fnd::FileManager::fileExists(source)) << "a refused move leaves the source";
    }
    EXPECT_EQ(folder->count(), 0);
    EXPECT_TRUE(library->allFilesInSubFolder("Holiday")->empty());
    EXPECT_TRUE(cache->allFiles()->empty());
    EXPECT_TRUE(QNImageProcessor::defaultProcessor().processingQueue()->empty());
}

TEST_F(PictureTest, NamesAreGeneratedCompletedAndKeptFreeOfConflicts) {
    const std::string source = makePicture("s.png", 20, 20);
    auto named = Picture::importFile(source, false, folder, library, cache, "Holiday");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->filename(), "Holiday.jpg");

    auto first = Picture::importFile(source, false, folder, library, cache);
    auto second = Picture::importFile(source, false, folder, library, cache);
    ASSERT_TRUE(first && second);
    const auto generated = testing::MatchesRegex(
        "Photo - [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}( - 1)?\\.jpg");
    EXPECT_THAT(*first->filename(), generated);
    EXPECT_THAT(*second->filename(), generated);
    EXPECT_NE(first->filename(), second->filename());
}

TEST_F(PictureTest, APhotoFromAnImageIsStoredAsAJpegOrKeptInMemoryWithoutAFolder) {
    auto image = gfx::Image::fromFile(makePicture("m.png", 64, 48));
    ASSERT_TRUE(image);
    auto transient = Picture::fromImage(image, nullptr, library, cache);
    ASSERT_TRUE(transient);
    EXPECT_EQ(transient->image(), image);
    EXPECT_TRUE(library->allFilesInSubFolder("Holiday")->empty());

    auto stored = Picture::fromImage(image, folder, library, cache, std::string("shot.jpg"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(identify(libraryPath("Holiday/shot.jpg")), "64x48");
    auto source = gfx::ImageSource::fromFile(libraryPath("Holiday/shot.jpg"));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), gfx::ImageSource::Type::JPEG);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(identify(thumbnailOf(*stored)), "200x150");
}

TEST_F(PictureTest, MetadataWithoutNeedsPreviewReadsAsYesAndGifsAreAnimated) {
    library->storeFile("Holiday/a.GIF", {1});
    library->storeFile("Holiday/b.gif", {1});
    auto upper = std::make_shared<Picture>("Holiday/a.GIF", library, cache);
    auto lower = std::make_shared<Picture>("Holiday/b.gif", library, cache);
    EXPECT_FALSE(upper->isAnimatedImage());
    EXPECT_TRUE(lower->isAnimatedImage());
    upper->setNeedsPreview(false);
    ASSERT_TRUE(fnd::Value(fnd::Dictionary{{"hasCustomThumbnail", fnd::Value(false)}})
                    .writePlistFile(libraryPath("Holiday/.a.GIF.plist")));
    upper->loadMetaData();
    EXPECT_TRUE(upper->needsPreview());
}

TEST_F(PictureTest, CopyingPutsTheBytesAndTheVaultKeysOnThePasteboard) {
    struct Case {
        std::string name;
        std::string type;
    };
    for (const auto& c : std::vector<Case>{{"a.jpg", "public.jpeg"}, {"b.tif", "public.png"}, {"c.png", "public.png"},
                                           {"d.gif", "com.compuserve.gif"}, {"e.bmp", "public.bmp"}}) {
        ui::Pasteboard::resetForTesting();
        const std::string bytes = "content of " + c.name;
        library->storeFile("Holiday/" + c.name, fnd::Data(bytes.begin(), bytes.end()));
        auto p = std::make_shared<Picture>("Holiday/" + c.name, library, cache);
        p->copyToPasteboard();
        auto items = ui::Pasteboard::generalPasteboard().items();
        ASSERT_EQ(items.size(), 1u) << c.name;
        const auto& item = items[0];
        ASSERT_TRUE(item.count(c.type)) << c.name;
        EXPECT_EQ(*item.at(c.type).data(), fnd::Data(bytes.begin(), bytes.end()));
        const auto& filename = *item.at("_tb_filename").data();
        EXPECT_EQ(std::string(filename.begin(), filename.end()), c.name);
        const auto& path = *item.at("_tb_path").data();
        EXPECT_EQ(std::string(path.begin(), path.end()), libraryPath("Holiday/" + c.name));
        auto date = fnd::Coder::unarchive(*item.at("_tb_created_date").data(), {});
        ASSERT_TRUE(date && date->scalar() && date->scalar()->date()) << c.name;
    }
    // A file that cannot be read adds nothing.
    ui::Pasteboard::resetForTesting();
    std::make_shared<Picture>("Holiday/missing.jpg", library, cache)->copyToPasteboard();
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().numberOfItems(), 0u);
}

TEST_F(PictureTest, PictureImportFilesGetAnExtensionWhenExported) {
    library->storeFile("Holiday/Picture Import 7", {1});
    library->storeFile("Holiday/Picture Import 7.jpg", {2});
    auto p = std::make_shared<Picture>("Holiday/Picture Import 7", library, cache);
    EXPECT_EQ(QNFileSystem::typeOfFile(p->relativePath()), QNFileSystem::FileTypePhoto);
    // The name with ".jpg" is taken: the next free one is used, never the other file's.
    p->fixNoExtension();
    EXPECT_EQ(p->relativePath(), "Holiday/Picture Import 7 - 1.jpg");
    EXPECT_EQ(*library->getFile("Holiday/Picture Import 7.jpg"), fnd::Data({2}));
    EXPECT_EQ(*library->getFile("Holiday/Picture Import 7 - 1.jpg"), fnd::Data({1}));
    library->storeFile("Holiday/Picture Import 8", {3});
    auto q = std::make_shared<Picture>("Holiday/Picture Import 8", library, cache);
    q->fixNoExtension();
    EXPECT_EQ(q->relativePath(), "Holiday/Picture Import 8.jpg");
    EXPECT_THROW(p->dummyPath(), fnd::AssertionFailure);
}

TEST_F(PictureTest, APhotoNotOnTheDeviceShowsTheThemesProcessingPicture) {
    HXThemeManager::resetForTesting();
    HXThemeBundle::resetForTesting();
    // An item of the sync store that is not on the device yet.
    auto remote = std::make_shared<Picture>("Shared/away.jpg", std::make_shared<TBSyncFileStore>("a"), cache);
    EXPECT_FALSE(remote->getOriginalImage()) << "no theme, no placeholder";
    ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui"));
    auto expected = HXThemeManager::defaultManager().currentTheme()->imageForConstant("ImageProcessingLargeImage");
    ASSERT_TRUE(expected);
    auto shown = remote->getImageWithQueue(true, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), expected->size());
    EXPECT_FALSE(remote->getImageWithQueue(true, false));
    HXThemeManager::resetForTesting();
    HXThemeBundle::resetForTesting();
}

} // namespace
