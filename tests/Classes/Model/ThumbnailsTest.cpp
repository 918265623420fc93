#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/ThumbnailScaler.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include "Classes/support/VaultFixture.h"
#include "support/GfxFixtures.h"

namespace {

using ThumbnailsInfo = QNImageProcessingInfo;

class ThumbnailsTest : public testsupport::VaultFixture {
protected:
    // A photo of the library store, fully made (thumbnail on disk).
    std::shared_ptr<Picture> madePhoto(const std::string& name, int width, int height) {
        auto folder = Folder::folderWithPath("T", library, cache);
        auto photo = Picture::importFile(makePicture(name, width, height), false, folder, library, cache, name);
        EXPECT_TRUE(photo);
        EXPECT_TRUE(waitForQueueIdle());
        return photo;
    }
};

TEST_F(ThumbnailsTest, TheDisplayChainAnswersFromMemoryThenDiskThenAJob) {
    auto photo = madePhoto("a.png", 80, 60);
    auto& cache = ImageCache::sharedInstance();
    // A thumbnail just made is in memory as well as on disk: no screen reads it back.
    const auto made = cache.imageForName(photo->thumbnailCacheName());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->pixelHeight(), 150);
    EXPECT_TRUE(photo->thumbnailExists());
    EXPECT_EQ(photo->getThumbnailImage(), made);
    cache.clearCache();

    // From disk, into memory.
    auto fromDisk = photo->getThumbnailImage();
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->pixelHeight(), 150);
    EXPECT_EQ(photo->thumbStatus(), File::ThumbStatusInMemory);
    EXPECT_EQ(cache.imageForName(photo->thumbnailCacheName()), fromDisk);
    EXPECT_EQ(photo->getThumbnailImage(), fromDisk) << "then from memory";

    // "kClearThumbnailFlags" drops it everywhere; the next request queues the job again.
    restartProcessor(/*holdWorker=*/true);
    fnd::NotificationCenter::defaultCenter().post(kClearThumbnailFlags);
    EXPECT_FALSE(photo->thumbnailExists());
    EXPECT_FALSE(photo->getThumbnailImage());
    photo->setThumbnailTopPriority(true);
    photo->getThumbnailImage();
    auto jobs = *QNImageProcessor::defaultProcessor().processingQueue();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->operation(), ThumbnailsInfo::OperationThumbnail);
    EXPECT_EQ(jobs[0]->priority(), ThumbnailsInfo::PriorityBackground) << "moved up, keeping its own priority";
}

TEST_F(ThumbnailsTest, AThumbnailReadFromDiskIsUprightWhateverWayItWasStored) {
    auto photo = madePhoto("turned.png", 80, 60);
    // The EXIF orientation the thumbnail file names; upright it is 40 x 30 in every case.
    for (unsigned exif : {1u, 3u, 6u, 8u}) {
        SCOPED_TRACE(exif);
        ImageCache::sharedInstance().clearCache();
        const auto stored = gfxtest::storedQuadrants(40, 30, int(exif));
        gfxtest::writeFile(cachePath(*photo->thumbnailFileName()),
                           gfxtest::withExifOrientation(gfx::codec::jpegEncode(*stored, 0.9), exif));
        auto image = photo->getThumbnailImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->orientation(), gfx::Image::Orientation::Up);
        EXPECT_EQ(image->pixelWidth(), 40);
        EXPECT_EQ(image->pixelHeight(), 30);
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*image->bitmap()));
        EXPECT_EQ(ImageCache::sharedInstance().imageForName(photo->thumbnailCacheName()), image);
    }
}

TEST_F(ThumbnailsTest, ALargePhotoOnThePhoneGetsATwoHundredByOneFiftyThumbnail) {
    auto photo = madePhoto("big.jpg", 4000, 3000);
    EXPECT_EQ(identify(cachePath(*photo->thumbnailFileName())), "200x150");
    auto now = photo->createThumbnailImageNow(gfx::Image::fromFile(makePicture("x.png", 400, 300)));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->pixelWidth(), 200);
    EXPECT_EQ(now->pixelHeight(), 150);
}

TEST_F(ThumbnailsTest, ACustomThumbnailLivesInTheItemsStoreAndSurvivesClearing) {
    auto photo = madePhoto("c.png", 80, 60);
    const std::string name = *photo->thumbnailFileName();
    auto custom = gfx::Image::fromFile(makePicture("custom.png", 30, 30));
    photo->setCustomThumbnailImage(custom);
    EXPECT_TRUE(photo->hasCustomThumbnail());
    EXPECT_TRUE(library->hasFile(name)) << "at the top of the item's own store";
    EXPECT_FALSE(cache->hasFile(name));
    EXPECT_EQ(identify(libraryPath(name)), "30x30") << "not rescaled";

    fnd::NotificationCenter::defaultCenter().post(kClearThumbnailFlags);
    EXPECT_TRUE(library->hasFile(name)) << "custom thumbnails are kept";

    // A fresh item reads the flag from the metadata list and finds the custom picture.
    auto again = std::make_shared<Picture>(photo->relativePath(), library, cache);
    EXPECT_EQ(again->getThumbnailImage()->pixelWidth(), 30);

    again->setImage(gfx::Image::fromFile(makePicture("held.png", 80, 60)));
    again->clearCustomThumbnailImage();
    EXPECT_FALSE(again->hasCustomThumbnail());
    EXPECT_FALSE(library->hasFile(name));
    EXPECT_EQ(identify(cachePath(name)), "200x150") << "made again from the held image";
}

// A thumbnail job still under way when the user chooses a picture of their own never shows its
// picture in the choice's place.
TEST_F(ThumbnailsTest, AThumbnailMadeWhileTheUserChoosesOneNeverTakesItsPlace) {
    auto photo = madePhoto("j.png", 80, 60);
    const std::string name = *photo->thumbnailFileName();
    auto custom = gfx::Image::fromFile(makePicture("chosen.png", 30, 30));
    photo->clearThumbnail();
    {
        testsupport::HeldQueue job;
        photo->setBackgroundQueue(job.queue());
        photo->createThumbnailImage(nullptr); // made on the held queue, for the cache
        photo->setCustomThumbnailImage(custom);
        job.release();
        job.queue()->drain();
    }
    auto shown = photo->getThumbnailImage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 30) << "the chosen picture, not the one the job made";
    EXPECT_EQ(identify(libraryPath(name)), "30x30");
    ImageCache::sharedInstance().clearCache();
    EXPECT_EQ(photo->getThumbnailImage()->pixelWidth(), 30);

    // A second choice replaces the first without the item ever being without one.
    auto second = gfx::Image::fromFile(makePicture("second.png", 20, 20));
    photo->setCustomThumbnailImage(second);
    EXPECT_EQ(photo->getThumbnailImage()->pixelWidth(), 20);
    EXPECT_EQ(identify(libraryPath(name)), "20x20");
}

TEST_F(ThumbnailsTest, NamesDependOnTheStoresIdentity) {
    library->createSubFolder("Holiday");
    library->storeFile("Holiday/beach.jpg", {1});
    auto local = std::make_shared<MediaFile>("Holiday/beach.jpg", library, cache);
    auto sync = std::make_shared<MediaFile>("Holiday/beach.jpg", std::make_shared<TBSyncFileStore>("a"), cache);
    EXPECT_NE(local->thumbnailCacheName(), sync->thumbnailCacheName());
    EXPECT_EQ(MediaFile::imageNameBase(local->thumbnailCacheName()).size(), 32u);

    // An item of a store that has no copy and nothing remote: no thumbnail, nothing queued.
    restartProcessor(/*holdWorker=*/true);
    EXPECT_FALSE(sync->getThumbnailImage());
    EXPECT_EQ(sync->thumbStatus(), File::ThumbStatusNone);
    EXPECT_TRUE(QNImageProcessor::defaultProcessor().processingQueue()->empty());
}

TEST_F(ThumbnailsTest, ThePreviewIsAskedForAtUserPriorityWithAPlaceholderMeanwhile) {
    restartProcessor(/*holdWorker=*/true);
    auto placeholder = gfx::Image::fromFile(makePicture("wait.png", 10, 10));
    MediaFile::setProcessingLargeImageSource([placeholder] { return placeholder; });
    library->createSubFolder("P");
    ASSERT_TRUE(fnd::FileManager::copyItem(makePicture("p.jpg", 900, 700), libraryPath("P/p.jpg")));
    auto photo = std::make_shared<Picture>("P/p.jpg", library, cache);
    EXPECT_EQ(photo->getImage(), placeholder);
    EXPECT_FALSE(photo->getImageWithQueue(true, false));
    auto jobs = *QNImageProcessor::defaultProcessor().processingQueue();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->operation(), ThumbnailsInfo::OperationPreview);
    EXPECT_EQ(jobs[0]->priority(), ThumbnailsInfo::PriorityUserWaiting);

    // Without the queue the preview is made at once.
    auto preview = photo->getImageImmediately();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pixelWidth(), 480);
}

TEST_F(ThumbnailsTest, TheScalerBoundsTheLongerSideAndRefusesWhatIsNoImage) {
    auto scaled = ThumbnailScaler(fnd::URL::fileURLWithPath(makePicture("s.jpg", 1000, 500))).resizeImageToMaxSize(100);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 100);
    EXPECT_EQ(scaled->pixelHeight(), 50);
    EXPECT_FALSE(ThumbnailScaler(fnd::URL::fileURLWithPath(makeFile("n.jpg", "no picture"))).resizeImageToMaxSize(100));
}

} // namespace
