#include "Classes/Model/Video.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNImageProcessingInfo.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UbiquityDaemon.h"
#include "Platform/UIKit/Pasteboard.h"

#include "Classes/support/VaultFixture.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

// Runs its work on the caller's thread before async() returns: a background job that is done
// before the code that queued it goes on.
class InlineQueue : public fnd::DispatchQueue {
public:
    InlineQueue() : DispatchQueue("inline", true) {}

protected:
    void enqueue(Work work) override { work(); }
    void syncWork(const Work& work) override { work(); }
    void drainWork() override {}
};

class VideoTest : public testsupport::VaultFixture {
protected:
    VideoTest() { folder = Folder::folderWithPath("Movies", library, cache); }

    std::string clip(const std::string& name, int seconds = 4) const {
        return testsupport::makeClip(scratch(""), {name, 320, 180, seconds, 2});
    }
    // Turns the main loop until the video's background probe has found its length.
    static double probedDuration(Video& video) {
        video.duration();
        testsupport::turnMainLoopUntil([&] { return video.duration() > 0; });
        return video.duration();
    }

    // A video item whose file no player opens, with its pictures queued as an import queues them:
    // imports refuse such files, but they still reach the vault from sync, iCloud or an older
    // vault.
    std::shared_ptr<Video> unplayableItem(const std::string& name, const std::string& bytes) {
        const std::string path = "Movies/" + name;
        EXPECT_TRUE(library->storeFile(path, fnd::Data(bytes.begin(), bytes.end())));
        auto video = std::make_shared<Video>(path, library, cache);
        folder->addSubItem(video);
        video->saveMetaData();
        auto& processor = QNImageProcessor::defaultProcessor();
        processor.addOperation(QNImageProcessingInfo::OperationPreview, video, QNImageProcessingInfo::PriorityBackground);
        processor.addOperation(QNImageProcessingInfo::OperationThumbnail, video,
                               QNImageProcessingInfo::PriorityBackground);
        return video;
    }

    std::shared_ptr<Folder> folder;
};

TEST_F(VideoTest, ImportedVideosGetTheirNamesMetadataPreviewAndThumbnail) {
    const std::string mp4 = clip("a.mp4");
    const std::string mkv = testsupport::makeClip(scratch(""), {"b.mkv", 320, 180, 4, 2, "-c:v mpeg4 -q:v 3"});
    ASSERT_FALSE(mp4.empty() || mkv.empty());
    const std::string bare = scratch("noext");
    ASSERT_TRUE(fnd::FileManager::copyItem(mp4, bare));

    auto given = Video::importFile(mp4, false, folder, library, cache, std::string("Holiday"));
    auto generated = Video::importFile(mkv, true, folder, library, cache);
    auto defaulted = Video::importFile(bare, false, folder, library, cache);
    ASSERT_TRUE(given && generated && defaulted);
    EXPECT_EQ(given->filename(), "Holiday") << "a given name is used as it is";
    EXPECT_THAT(
        *generated->filename(),
        testing::ContainsRegex("Video - [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\\."));
    EXPECT_TRUE(fnd::text::hasSuffix(*generated->filename(), ".mkv"));
    EXPECT_TRUE(fnd::text::hasSuffix(*defaulted->filename(), ".mp4"));
    EXPECT_FALSE(fnd::FileManager::fileExists(mkv)) << "moved";
    EXPECT_EQ(folder->count(), 3);

    ASSERT_TRUE(waitForQueueIdle());
    for (const auto& video : {generated, defaulted}) {
        EXPECT_EQ(identify(cachePath(*video->previewFileName())), "320x180") << *video->filename();
        EXPECT_EQ(identify(cachePath(*video->thumbnailFileName())), "267x150") << *video->filename();
        const std::string xml = plistXML(libraryPath(video->plistRelativePath()));
        for (const char* key : {"duration", "watchedState", "lastPosition", "hasCustomThumbnail"})
            EXPECT_NE(xml.find(key), std::string::npos) << key << "\n" << xml;
    }
}

TEST_F(VideoTest, ASubRipFileOfTheSameNameComesInWithTheVideoAndGoesWithIt) {
    const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
    const std::string moved = clip("moved.mp4"), copied = clip("copied.mp4"), alone = clip("alone.mp4");
    ASSERT_FALSE(moved.empty() || copied.empty() || alone.empty());
    std::ofstream(scratch("moved.srt")) << cue;
    std::ofstream(scratch("copied.srt")) << cue;

    auto film = Video::importFile(moved, true, folder, library, cache, std::string("Film.mp4"));
    auto copy = Video::importFile(copied, false, folder, library, cache, std::string("Copy.mp4"));
    auto plain = Video::importFile(alone, false, folder, library, cache, std::string("Plain.mp4"));
    ASSERT_TRUE(film && copy && plain);
    EXPECT_EQ(film->subtitleRelativePath(), "Movies/Film.srt") << "named after the video as it is kept";
    ASSERT_TRUE(film->fullSubtitleFileName());
    EXPECT_EQ(*film->fullSubtitleFileName(), libraryPath("Movies/Film.srt"));
    const auto kept = fnd::FileManager::contentsAtPath(libraryPath("Movies/Film.srt"));
    EXPECT_TRUE(kept && kept->size() == cue.size());
    EXPECT_FALSE(fnd::FileManager::fileExists(scratch("moved.srt"))) << "moved with its video";
    EXPECT_TRUE(copy->fullSubtitleFileName());
    EXPECT_TRUE(fnd::FileManager::fileExists(scratch("copied.srt"))) << "copied with its video";
    EXPECT_FALSE(plain->fullSubtitleFileName()) << "no file, no subtitles";
    EXPECT_EQ(folder->count(), 3) << "subtitles are no items of their own";

    ASSERT_TRUE(film->doDelete());
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Movies/Film.srt"))) << "deleted with its video";
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Movies/Copy.srt")));
}

// Renamed, moved to another folder, into iCloud and back, a video takes its SubRip file along
// under its new name; where the new name's subtitles are another video's, neither file moves over
// the other.
TEST_F(VideoTest, ItsSubRipFileFollowsTheVideoRenamedOrMoved) {
    fnd::UbiquityDaemon::resetForTesting();
    auto cloud = std::make_shared<CloudFileStore>("Media/ACCOUNT1", "R4WM2ZT7QH.com.brellix.tamblor2");
    ASSERT_TRUE(cloud->ubiquityContainerURL());
    cloud->createSubFolder("Away");
    library->createSubFolder("Trips");
    auto trips = Folder::folderWithPath("Trips", library, cache);
    auto away = std::make_shared<Folder>("Away", cloud, cache);
    const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
    std::ofstream(scratch("film.srt")) << cue;
    std::ofstream(scratch("clip.srt")) << "1\n00:00:03,000 --> 00:00:04,000\nOther\n";
    auto film = Video::importFile(clip("film.mp4"), true, folder, library, cache, std::string("Film.mp4"));
    auto other = Video::importFile(clip("clip.mp4"), true, folder, library, cache, std::string("Clip.mkv"));
    ASSERT_TRUE(film && other && film->fullSubtitleFileName() && other->fullSubtitleFileName());
    auto kept = [&](const std::shared_ptr<FileStore>& store, const std::string& path) {
        const auto bytes = fnd::FileManager::contentsAtPath(store->fsPath() + "/" + path);
        return bytes && std::string(bytes->begin(), bytes->end()) == cue;
    };

    ASSERT_TRUE(film->setRelativePath("Movies/Holiday.mp4"));
    EXPECT_TRUE(kept(library, "Movies/Holiday.srt")) << "renamed with its video";
    EXPECT_FALSE(library->hasFile("Movies/Film.srt"));
    EXPECT_EQ(film->fullSubtitleFileName(), libraryPath("Movies/Holiday.srt"));

    ASSERT_TRUE(fileSystem->moveFile(film, folder, trips));
    EXPECT_EQ(film->relativePath(), "Trips/Holiday.mp4");
    EXPECT_TRUE(kept(library, "Trips/Holiday.srt")) << "moved to another folder with its video";
    EXPECT_FALSE(library->hasFile("Movies/Holiday.srt"));

    ASSERT_TRUE(fileSystem->moveFile(film, trips, away));
    ASSERT_TRUE(cloud->hasFile("Away/Holiday.mp4"));
    EXPECT_TRUE(cloud->hasFile("Away/Holiday.srt")) << "moved into iCloud with its video";
    EXPECT_FALSE(library->hasFile("Trips/Holiday.srt"));
    auto there = std::make_shared<Video>("Away/Holiday.mp4", cloud, cache);
    ASSERT_TRUE(fileSystem->moveFile(there, away, folder));
    EXPECT_TRUE(kept(library, "Movies/Holiday.srt")) << "and back";
    EXPECT_FALSE(cloud->hasFile("Away/Holiday.srt"));

    // "Clip.mp4" is free, but "Clip.srt" is the other video's: each keeps its own.
    auto back = std::make_shared<Video>("Movies/Holiday.mp4", library, cache);
    ASSERT_TRUE(back->setRelativePath("Movies/Clip.mp4"));
    EXPECT_TRUE(kept(library, "Movies/Holiday.srt")) << "not moved over another video's subtitles";
    const auto others = fnd::FileManager::contentsAtPath(libraryPath("Movies/Clip.srt"));
    EXPECT_TRUE(others && std::string(others->begin(), others->end()).find("Other") != std::string::npos);
    fnd::UbiquityDaemon::resetForTesting();
}

TEST_F(VideoTest, TheDurationIsProbedOnceInTheBackgroundAndSaved) {
    auto video = Video::importFile(clip("d.mp4", 6), false, folder, library, cache, std::string("d.mp4"));
    ASSERT_TRUE(video);
    ASSERT_TRUE(waitForQueueIdle());
    auto fresh = std::make_shared<Video>(video->relativePath(), library, cache);
    EXPECT_EQ(fresh->duration(), 0) << "answered at once";
    EXPECT_NEAR(probedDuration(*fresh), 6.0, 0.6);
    EXPECT_TRUE(fresh->durationGenerationInBackgroundQueue());
    // The list keeps it: the next item reads it instead of opening the movie.
    auto next = std::make_shared<Video>(video->relativePath(), library, cache);
    next->loadMetaData();
    EXPECT_NEAR(next->File::duration(), fresh->File::duration(), 1e-9);
    // However soon the probe ends, the first answer is the length known when asked.
    auto quick = std::make_shared<Video>(video->relativePath(), library, cache);
    quick->setBackgroundQueue(std::make_shared<InlineQueue>());
    EXPECT_EQ(quick->duration(), 0);
    EXPECT_NEAR(quick->duration(), 6.0, 0.6);

    // A non-native container goes through the FFmpeg probe.
    auto avi = Video::importFile(testsupport::makeClip(scratch(""), {"e.avi", 160, 90, 3, 1, "-c:v mpeg4"}), false,
                                 folder, library, cache, std::string("e.avi"));
    ASSERT_TRUE(avi);
    EXPECT_NEAR(probedDuration(*avi), 3.0, 0.6);
}

TEST_F(VideoTest, AFileNoPlayerOpensIsRefusedAndLeftWhereItWas) {
    const std::string audio = scratch("sound.mp4");
    ASSERT_EQ(testsupport::runCommand("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=1 " +
                                      testsupport::shellQuote(audio))
                  .status,
              0);
    // Sound with its album cover, as music files carry it: a stream of video holding one picture
    // that the player does not play.
    const std::string song = scratch("song.mp4");
    ASSERT_EQ(testsupport::runCommand("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=1 -i " +
                                      testsupport::shellQuote(makePicture("cover.png", 64, 64)) +
                                      " -map 0:a -map 1:v -c:a aac -c:v png -disposition:v attached_pic " +
                                      testsupport::shellQuote(song))
                  .status,
              0);
    auto renamed = [&](const std::string& path, const std::string& name) {
        EXPECT_TRUE(fnd::FileManager::moveItem(path, scratch(name)));
        return scratch(name);
    };
    const struct {
        const char* name;
        std::string source;
    } refused[] = {
        {"text", makeFile("notes.mp4", "not a movie")},
        {"empty", makeFile("empty.mov", "")},
        {"sound alone", audio},
        {"sound with its cover picture", song},
        {"the start of a clip only", makeFile("cut.mp4", std::string("\0\0\0\x18" "ftypmp42", 12))},
        // Pictures under a video's name: FFmpeg reads them as movies of one frame.
        {"a photo", renamed(makePicture("photo.jpg", 64, 48), "photo.mp4")},
        {"a drawing", renamed(makePicture("drawing.png", 64, 48), "drawing.mov")},
        {"an animated picture", renamed(makePicture("animation.gif", 64, 48), "animation.mkv")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto before = fnd::FileManager::contentsAtPath(c.source);
        for (bool move : {true, false})
            EXPECT_FALSE(Video::importFile(c.source, move, folder, library, cache, std::string("clip.mp4")));
        EXPECT_EQ(fnd::FileManager::contentsAtPath(c.source), before) << "the source stays as it was";
    }
    EXPECT_TRUE(folder->subItems()->empty());
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Movies/clip.mp4")));
    EXPECT_EQ(Video::refusedMessage("clip.mp4"), "\"clip.mp4\" was not imported: it is not a video that can be played.");

    // Playable clips of other containers and without an extension still come in.
    const std::string bare = scratch("noext");
    ASSERT_TRUE(fnd::FileManager::copyItem(clip("x.mp4"), bare));
    for (const std::string& source :
         {bare, testsupport::makeClip(scratch(""), {"y.mkv", 160, 90, 2, 2, "-c:v mpeg4"}),
          testsupport::makeClip(scratch(""), {"z.avi", 160, 90, 2, 2, "-c:v mpeg4"})}) {
        SCOPED_TRACE(source);
        EXPECT_TRUE(Video::importFile(source, false, folder, library, cache));
    }
}

TEST_F(VideoTest, AnUnplayableFileGetsNoDurationAndNoPreviewAttempts) {
    auto broken = unplayableItem("bad.mp4", "not a movie");
    ASSERT_TRUE(broken);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(broken->thumbStatus(), File::ThumbStatusFailed);
    EXPECT_FALSE(cache->hasFile(*broken->previewFileName()));
    EXPECT_EQ(broken->duration(), 0) << "answered at once";
    ASSERT_TRUE(broken->backgroundQueue());
    broken->backgroundQueue()->drain(); // the probe has run and found nothing
    EXPECT_TRUE(broken->durationGenerationInBackgroundQueue()) << "probed once, not again";
    EXPECT_EQ(broken->duration(), 0);
    EXPECT_EQ(broken->thumbStatus(), File::ThumbStatusFailed);
    EXPECT_FALSE(cache->hasFile(*broken->previewFileName()));
}

TEST_F(VideoTest, PlaybackStateIsKeptInTheListAndTheArchive) {
    auto video = std::make_shared<Video>("Movies/v.mp4", library, cache);
    library->storeFile("Movies/v.mp4", {1, 2, 3});
    video->setLastPosition(12.345678);
    video->setWatchedState(2);
    video->setDuration(93.7);
    video->saveMetaData();
    auto list = fnd::Value::readPlistFile(libraryPath("Movies/.v.mp4.plist"));
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ((*list)["lastPosition"].doubleValue(), double(12.345678f)) << "single precision";
    EXPECT_EQ((*list)["watchedState"].intValue(), 2);

    auto data = fnd::Coder::archivedData(std::static_pointer_cast<fnd::Object>(video));
    auto back = fnd::Coder::unarchiveObject<Video>(data, {"Video"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->File::duration(), 93.0) << "whole seconds";
    EXPECT_EQ(back->watchedState(), 2);
    EXPECT_DOUBLE_EQ(back->lastPosition(), 12.345678);
    EXPECT_EQ(back->relativePath(), "Movies/v.mp4");
}

TEST_F(VideoTest, ALargeSizeThatDidNotFitTheArchiveIsReadAgain) {
    library->storeFile("Movies/big.mp4", {1, 2, 3, 4});
    auto video = std::make_shared<Video>("Movies/big.mp4", library, cache);
    video->setFileSize(3'000'000'000ull); // beyond 2 GiB: stored as a negative 32-bit number
    auto data = fnd::Coder::archivedData(std::static_pointer_cast<fnd::Object>(video));
    auto back = fnd::Coder::unarchiveObject<Video>(data, {"Video"});
    ASSERT_TRUE(back);
    back->setStoresFromFileSystem(*fileSystem);
    EXPECT_EQ(back->fileSize(), 4u) << "from the store, not a wrapped number";
}

TEST_F(VideoTest, ACustomThumbnailIsAlsoThePreviewAndLivesInTheVideosStore) {
    auto video = Video::importFile(clip("c.mp4"), false, folder, library, cache, std::string("c.mp4"));
    ASSERT_TRUE(video && waitForQueueIdle());
    const std::string preview = *video->previewFileName();
    ASSERT_TRUE(cache->hasFile(preview));
    video->setCustomThumbnailImage(gfx::Image::fromFile(makePicture("k.png", 64, 64)));
    EXPECT_FALSE(cache->hasFile(preview));
    EXPECT_TRUE(library->hasFile(preview));
    EXPECT_TRUE(library->hasFile(*video->thumbnailFileName()));
    video->clearCustomThumbnailImage();
    EXPECT_FALSE(library->hasFile(preview));
    EXPECT_FALSE(video->hasCustomThumbnail());
}

TEST_F(VideoTest, CopyingPutsTheFileAddressOnThePasteboard) {
    auto video = Video::importFile(clip("p.mp4"), false, folder, library, cache, std::string("p.mp4"));
    ASSERT_TRUE(video);
    video->copyToPasteboard();
    auto items = ui::Pasteboard::generalPasteboard().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("public.url").stringValue(),
              fnd::URL::fileURLWithPath(libraryPath("Movies/p.mp4")).absoluteString());
    const auto& name = *items[0].at("_tb_filename").data();
    EXPECT_EQ(std::string(name.begin(), name.end()), "p.mp4");
    const auto& path = *items[0].at("_tb_path").data();
    EXPECT_EQ(std::string(path.begin(), path.end()), cachePath(*video->previewFileName()));
    EXPECT_TRUE(items[0].count("_tb_created_date"));
}

TEST_F(VideoTest, LinksAreNamedFromTheirTitleAndRoundTrip) {
    struct Case {
        std::string title;
        std::string name;
    };
    const std::string longTitle(400, 'x');
    for (const auto& c : std::vector<Case>{{"My.Clip/Episode 1", "My_Clip Episode 1.vurl"},
                                           {"", "Video Link.vurl"},
                                           {"My.Clip/Episode 1", "My_Clip Episode 1 - 1.vurl"},
                                           {longTitle, std::string(180, 'x') + ".vurl"}}) {
        auto link = VideoURL::create("https://example.invalid/v.mp4", c.title, folder, library, cache);
        ASSERT_TRUE(link) << c.title;
        EXPECT_EQ(link->filename(), c.name);
        EXPECT_TRUE(library->hasFile("Movies/" + c.name));
        auto read = std::make_shared<VideoURL>("Movies/" + c.name, library, cache);
        EXPECT_EQ(read->absolutePath(), "https://example.invalid/v.mp4");
        EXPECT_TRUE(read->isFullyDownloaded());
        EXPECT_FALSE(read->needsPreview());
    }
    const std::string xml = plistXML(libraryPath("Movies/My_Clip Episode 1.vurl"));
    EXPECT_NE(xml.find("<key>remoteURL</key>"), std::string::npos) << xml;

    // An unreadable link file gives a link without an address.
    library->storeFile("Movies/broken.vurl", {'x'});
    auto broken = std::make_shared<VideoURL>("Movies/broken.vurl", library, cache);
    EXPECT_EQ(broken->absolutePath(), "");
}

TEST_F(VideoTest, ALinkInAnICloudFolderIsWrittenThroughTheStore) {
    fnd::UbiquityDaemon::resetForTesting();
    auto cloud = std::make_shared<CloudFileStore>("Media/ACCOUNT1", "R4WM2ZT7QH.com.brellix.tamblor2");
    ASSERT_TRUE(cloud->ubiquityContainerURL());
    cloud->createSubFolder("Links");
    auto links = std::make_shared<Folder>("Links", cloud, cache);
    auto link = VideoURL::create("https://example.invalid/w.mp4", "Walk", links, cloud, cache);
    ASSERT_TRUE(link);
    EXPECT_TRUE(cloud->hasFile("Links/Walk.vurl"));
    auto read = std::make_shared<VideoURL>("Links/Walk.vurl", cloud, cache);
    EXPECT_EQ(read->absolutePath(), "https://example.invalid/w.mp4");
    fnd::UbiquityDaemon::resetForTesting();
}

// A move of items the grid never showed (their lists never read) keeps what the vault saved about
// them and carries their images, leaving nothing behind in the caches.
TEST_F(VideoTest, AMoveKeepsEverySavedFieldAndCarriesTheImages) {
    auto trips = Folder::folderWithPath("Trips", library, cache);
    library->createSubFolder("Trips");
    auto plain = Video::importFile(clip("plain.mp4"), false, folder, library, cache, std::string("plain.mp4"));
    auto custom = Video::importFile(clip("custom.mp4"), false, folder, library, cache, std::string("custom.mp4"));
    ASSERT_TRUE(plain && custom && waitForQueueIdle());
    for (auto& video : {plain, custom}) {
        video->loadMetaData();
        video->setLastPosition(42.5);
        video->setWatchedState(2);
        video->setCustomSortIndex(7);
    }
    custom->setCustomThumbnailImage(gfx::Image::fromFile(makePicture("k.png", 64, 64)));
    const auto customThumbnail = library->getFile(*custom->thumbnailFileName());
    ASSERT_TRUE(customThumbnail);
    const auto plainThumbnail = cache->getFile(*plain->thumbnailFileName());
    ASSERT_TRUE(plainThumbnail);
    auto filesIn = [](const std::string& path) {
        return fnd::FileManager::contentsOfDirectory(path).value_or(std::vector<std::string>{});
    };
    const std::size_t cacheFiles = filesIn(cache->fsPath()).size();
    const std::vector<std::string> oldImages = {*plain->thumbnailFileName(), *plain->previewFileName(),
                                                *custom->thumbnailFileName(), *custom->previewFileName()};

    for (const std::string name : {"plain.mp4", "custom.mp4"}) {
        SCOPED_TRACE(name);
        // As the grid would make it when it never drew the item.
        auto unseen = std::make_shared<Video>("Movies/" + name, library, cache);
        ASSERT_TRUE(fileSystem->moveFile(unseen, folder, trips));
        auto moved = std::make_shared<Video>("Trips/" + name, library, cache);
        moved->loadMetaData();
        EXPECT_DOUBLE_EQ(moved->lastPosition(), 42.5);
        EXPECT_EQ(moved->watchedState(), 2);
        EXPECT_EQ(moved->customSortIndex(), 7);
        ASSERT_TRUE(moved->thumbnailFileName());
        EXPECT_EQ(*moved->thumbnailFileName(), MediaFile::imageNameBase(moved->thumbnailCacheName()) + "_Thumbnail.jpg");
        if (name == "custom.mp4") {
            EXPECT_TRUE(moved->hasCustomThumbnail());
            EXPECT_EQ(library->getFile(*moved->thumbnailFileName()), customThumbnail);
        } else {
            EXPECT_EQ(cache->getFile(*moved->thumbnailFileName()), plainThumbnail);
            ASSERT_TRUE(moved->previewFileName());
            EXPECT_TRUE(cache->hasFile(*moved->previewFileName()));
        }
    }
    EXPECT_EQ(filesIn(cache->fsPath()).size(), cacheFiles) << "moved, not left behind";
    for (const auto& name : oldImages) {
        EXPECT_FALSE(cache->hasFile(name)) << name;
        EXPECT_FALSE(library->hasFile(name)) << name;
    }
}

} // namespace
