#include "External/libraries/MediaItems/File.h"

#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/TBRemoteImageProcessor.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

gfx::Image::Ptr picture(int w, int h, gfx::Pixel colour = {200, 30, 30, 255}) {
    auto bitmap = gfx::Bitmap::make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bitmap->mutableData() + y * bitmap->stride() + x * 4;
            p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = 255;
        }
    bitmap->markDirty();
    return gfx::Image::make(bitmap);
}

class FileCaches : public ::testing::Test {
protected:
    FileCaches() { reset(); }
    ~FileCaches() override {
        TBRemoteImageProcessor::resetForTesting();
        reset();
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
    }
    static void reset() {
        ApplicationCategories::resetForTesting();
        ImageCache::resetForTesting();
        FileCacheManager::resetForTesting();
        InterfaceEngine::resetForTesting();
        fnd::Device::resetForTesting();
        File::setIconSize({79, 79});
    }
    static std::shared_ptr<File> serverFile(const std::string& path) {
        auto file = std::make_shared<File>();
        file->setAbsolutePath(path);
        file->setName(fnd::format("%@", path.substr(path.rfind('/') + 1)));
        return file;
    }

    testsupport::ScopedSandbox sandbox;
};

} // namespace

TEST_F(FileCaches, IconCacheNamesAreStableAndStoredIconsComeBack) {
    auto file = serverFile("/srv/films/beach.mkv");
    // Phone scale 2: 158 × 100 pixels, not a directory, icon type 3.
    const std::string expected = ApplicationCategories::cacheDirectory() + "/" +
                                 fnd::md5Hex("/srv/films/beach.mkv-158-100-0-v1-3-3") + ".thumb";
    EXPECT_EQ(file->cacheIconNameForSize({79, 50}, 3), expected);
    auto folder = serverFile("/srv/films/");
    folder->setIsDirectory(true);
    EXPECT_EQ(folder->cacheIconNameForSize({79, 50}, 3), ApplicationCategories::cacheDirectory() + "/" +
                                                             fnd::md5Hex("/srv/films/-158-100-1-v1-3-3") +
                                                             ".thumb");

    // The icon size: 16:9 at the class height, one pixel wider.
    EXPECT_FLOAT_EQ(float(file->iconSize().width), float(79 * 1.7777777777777777 + 1));
    EXPECT_EQ(file->iconSize().height, 79);

    EXPECT_FALSE(file->hasCachedIcon({79, 50}));
    file->storeCacheImageForSize({79, 50}); // no image: nothing written
    EXPECT_FALSE(fnd::FileManager::fileExists(expected));
    file->setImage(picture(32, 18));
    file->storeCacheImageForSize({79, 50});
    ASSERT_TRUE(fnd::FileManager::fileExists(expected));
    EXPECT_TRUE(file->hasCachedIcon({79, 50})) << "a store makes the next test look again";

    file->clearCachedData();
    EXPECT_EQ(file->image(), nullptr);
    std::atomic<int> refreshes{0};
    fnd::NotificationCenter::defaultCenter().addObserver(this, kRefreshFile, file.get(),
                                                         [&](const fnd::Notification&) { ++refreshes; });
    file->fetchCacheImageForSize({79, 50}, true, 3);
    ASSERT_TRUE(file->image());
    EXPECT_EQ(file->image()->pixelWidth(), 32);
    EXPECT_EQ(refreshes, 0);
    file->fetchCacheImageForSize({79, 50});
    EXPECT_EQ(refreshes, 1) << "posted on the main thread, which this is";

    // The disk is asked once per size: a file that appears later is not seen for the same size.
    auto other = serverFile("/srv/films/other.mkv");
    EXPECT_FALSE(other->hasCachedIcon({79, 50}));
    other->setImage(picture(8, 8));
    fnd::FileManager::writeData(other->cacheIconNameForSize({79, 50}, 3), std::string_view("x"), false);
    EXPECT_FALSE(other->hasCachedIcon({79, 50}));
    other->clearCachedData();
    EXPECT_TRUE(other->hasCachedIcon({79, 50}));
}

TEST_F(FileCaches, SubtitlesAreCachedAsUTF16AndParsedBack) {
    auto file = serverFile("/srv/films/beach.mkv");
    const std::string name = file->cacheSubtitleNameForID("en-2");
    EXPECT_EQ(name, ApplicationCategories::cacheDirectory() + "/" + fnd::md5Hex("/srv/films/beach.mkv-en-2") +
                        ".subtitle");
    EXPECT_FALSE(file->hasCachedSubtitleForID("en-2"));
    file->storeCacheSubtitleForID("en-2"); // no subtitle: nothing written
    EXPECT_FALSE(fnd::FileManager::fileExists(name));

    const std::string text = "1\n00:00:01,000 --> 00:00:02,500\nH\xC3\xA9llo \xF0\x9F\x98\x80\n";
    file->setSubtitle(std::make_shared<Subtitle>(text));
    file->storeCacheSubtitleForID("en-2");
    auto bytes = fnd::FileManager::contentsAtPath(name);
    ASSERT_TRUE(bytes);
    // A byte-order mark, then little-endian units: "1" is 31 00; the emoji is a surrogate pair.
    ASSERT_GE(bytes->size(), 4u);
    EXPECT_EQ((*bytes)[0], 0xFF);
    EXPECT_EQ((*bytes)[1], 0xFE);
    EXPECT_EQ((*bytes)[2], '1');
    EXPECT_EQ((*bytes)[3], 0);
    EXPECT_TRUE(file->hasCachedSubtitleForID("en-2"));

    auto again = serverFile("/srv/films/beach.mkv");
    EXPECT_FALSE(again->hasCachedSubtitleForID("fr-1"));
    again->fetchCacheSubtitleForID("fr-1");
    EXPECT_EQ(again->subtitle(), nullptr);
    again->fetchCacheSubtitleForID("en-2");
    ASSERT_TRUE(again->subtitle());
    EXPECT_EQ(again->subtitle()->rawSubtitleText(), text);
    ASSERT_EQ(again->subtitle()->items().size(), 1u);
    EXPECT_EQ(again->subtitle()->items()[0]->lines(),
              (std::vector<std::string>{"H\xC3\xA9llo \xF0\x9F\x98\x80"}));

    // A damaged cache file (an odd number of bytes) leaves the subtitle as it was.
    fnd::FileManager::writeData(again->cacheSubtitleNameForID("bad"), std::string_view("\xFF\xFE\x31"),
                                false);
    again->fetchCacheSubtitleForID("bad");
    EXPECT_EQ(again->subtitle()->rawSubtitleText(), text);
}

TEST_F(FileCaches, ThumbnailStateFollowsTheSharedImageCache) {
    auto file = serverFile("/srv/a.mkv");
    ImageCache::sharedInstance().setImage(picture(4, 4), "/srv/a.mkv");
    EXPECT_TRUE(file->thumbnailIsCached());
    auto shown = file->getThumbnailImage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(file->image(), shown);
    EXPECT_EQ(file->thumbStatus(), File::ThumbStatusInMemory);
    ImageCache::sharedInstance().clearCache();
    EXPECT_EQ(file->thumbStatus(), File::ThumbStatusNone) << "2 reads as 0 once the cache lost it";
    EXPECT_FALSE(file->thumbnailIsCached());

    // An icon stored on disk is read, held and cached.
    file->setImage(picture(16, 9));
    file->storeCacheImageForSize(file->iconSize());
    file->setImage(nullptr);
    EXPECT_TRUE(file->thumbnailIsStored());
    auto stored = file->getThumbnailImage();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), 16);
    EXPECT_EQ(file->thumbStatus(), File::ThumbStatusInMemory);
    EXPECT_TRUE(ImageCache::sharedInstance().imageForName("/srv/a.mkv"));
}

TEST_F(FileCaches, RemoteThumbnailsReachOnlyTheItemThatAsked) {
    auto asked = serverFile("/srv/films/asked.mkv");
    auto bystander = serverFile("/srv/films/bystander.mkv");
    FileCacheManager::sharedInstance().loadFilesForPath("/srv/films");
    std::atomic<int> refreshes{0};
    fnd::NotificationCenter::defaultCenter().addObserver(this, kRefreshFile, asked.get(),
                                                         [&](const fnd::Notification&) { ++refreshes; });

    // Nothing came back: failed.
    TBRemoteImageProcessingInfo empty(asked, {32, 18});
    fnd::NotificationCenter::defaultCenter().post(kTBRemoteImageProcessorDidProcessFileNotification, &empty);
    EXPECT_EQ(asked->thumbStatus(), File::ThumbStatusFailed);
    EXPECT_EQ(bystander->thumbStatus(), File::ThumbStatusNone);

    // A thumbnail: held, stored on disk, cached, recorded, announced.
    TBRemoteImageProcessingInfo answered(asked, {32, 18});
    answered.setRawThumbnail(picture(32, 18));
    fnd::NotificationCenter::defaultCenter().post(kTBRemoteImageProcessorDidProcessFileNotification,
                                                  &answered);
    testsupport::turnMainLoopUntil([&] { return refreshes == 1; });
    EXPECT_EQ(asked->thumbStatus(), File::ThumbStatusInMemory);
    EXPECT_EQ(asked->image(), answered.rawThumbnail());
    EXPECT_EQ(ImageCache::sharedInstance().imageForName("/srv/films/asked.mkv"), answered.rawThumbnail());
    EXPECT_TRUE(fnd::FileManager::fileExists(asked->cacheIconNameForSize({32, 18}, 3)));
    EXPECT_EQ(FileCacheManager::sharedInstance().getFileForPath("/srv/films/asked.mkv", 0), asked);
    EXPECT_EQ(bystander->image(), nullptr);
    EXPECT_EQ(bystander->thumbStatus(), File::ThumbStatusNone);
}

TEST_F(FileCaches, AnUncachedServerItemQueuesItselfAndFailsWithoutAServer) {
    auto file = serverFile("/srv/films/queued.mkv");
    EXPECT_EQ(file->getThumbnailImage(), nullptr);
    // The queue's worker finds no server connected: no image, and the item learns it.
    testsupport::turnMainLoopUntil([&] { return file->thumbStatus() == File::ThumbStatusFailed; });
    EXPECT_EQ(file->fullFrameFromServer(), nullptr);
    EXPECT_EQ(file->getImage(), nullptr);
}

TEST_F(FileCaches, DecoratedIconsForThePhoneAndTheTablet) {
    auto file = serverFile("/srv/a.mkv");
    EXPECT_EQ(file->imageWithGloss(nullptr), nullptr);
    auto bordered = file->imageWithGloss(picture(64, 36));
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->pixelWidth(), 300) << "150 × 93 points at scale 2";
    EXPECT_EQ(bordered->pixelHeight(), 186);
    EXPECT_EQ(bordered->bitmap()->pixel(150, 93).r, 200) << "the picture fills the canvas";

    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    auto glossed = file->imageWithGloss(picture(64, 36));
    ASSERT_TRUE(glossed);
    EXPECT_EQ(glossed->pixelWidth(), 480);
    EXPECT_EQ(glossed->pixelHeight(), 294);
    EXPECT_EQ(glossed->scale(), 2);
    EXPECT_EQ(glossed->bitmap()->pixel(240, 147).r, 200) << "inside the rounded frame";
    EXPECT_EQ(glossed->bitmap()->pixel(2, 2).a, 0) << "outside it, without the theme's background";
}
