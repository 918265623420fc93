// The photo library's videos, dates, representations, edits, refusals and saved-photos writes,
// on real files made by ffmpeg and ImageMagick.
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/Services/LocationManager.h"
#include "Platform/Services/PhotoLibrary.h"
#include "support/Command.h"
#include "support/MediaClips.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

std::string makePicture(const std::string& path, const std::string& size = "64x48") {
    const auto result = runCommand("/usr/bin/convert -size " + size + " gradient:red-blue " + shellQuote(path));
    return result.status == 0 ? path : std::string();
}

// A JPEG whose EXIF block says it was taken at `when` ("YYYY:MM:DD hh:mm:ss").
void addExifDate(const std::string& path, const std::string& when) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(jpeg.size(), 2u);
    // Little-endian TIFF: IFD0 with one entry pointing at the EXIF IFD, which holds DateTimeOriginal.
    std::vector<unsigned char> tiff{'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](unsigned v) { tiff.push_back(v & 0xFF), tiff.push_back((v >> 8) & 0xFF); };
    auto put32 = [&](unsigned v) { for (int i = 0; i < 4; ++i) tiff.push_back((v >> (8 * i)) & 0xFF); };
    put16(1), put16(0x8769), put16(4), put32(1), put32(26), put32(0); // IFD0 at 8, ends at 26
    put16(1), put16(0x9003), put16(2), put32(20), put32(44), put32(0); // EXIF IFD at 26, ends at 44
    for (char c : when) tiff.push_back(static_cast<unsigned char>(c));
    tiff.push_back(0);
    std::vector<unsigned char> segment{0xFF, 0xE1};
    const std::size_t length = 2 + 6 + tiff.size();
    segment.push_back(static_cast<unsigned char>(length >> 8));
    segment.push_back(static_cast<unsigned char>(length & 0xFF));
    for (char c : std::string("Exif\0\0", 6)) segment.push_back(static_cast<unsigned char>(c));
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

class PhotoLibraryMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc::PhotoLibraryAsset::clearThumbnailCacheForTesting();
        root = fnd::Sandbox::photoLibraryDirectory();
        roll = root + "/Camera Roll";
        ASSERT_TRUE(fnd::FileManager::createDirectory(roll, true));
    }
    void TearDown() override { fnd::FileHandle::setWriteFailureHookForTesting({}); }

    std::shared_ptr<svc::PhotoLibraryGroup> album(const std::string& name = "Camera Roll") {
        for (const auto& group : svc::PhotoLibrary().groups())
            if (group->name() == name) return group;
        return nullptr;
    }

    testsupport::ScopedSandbox sandbox;
    std::string root, roll;
};

TEST_F(PhotoLibraryMediaTest, VideosAndPicturesWithTheirDatesDurationsAndFilters) {
    ASSERT_FALSE(testsupport::makeClip(roll, {.name = "clip.mov", .width = 160, .height = 90, .seconds = 3}).empty());
    ASSERT_FALSE(makePicture(roll + "/shot.jpg").empty());
    addExifDate(roll + "/shot.jpg", "2019:07:14 09:30:05");
    ASSERT_FALSE(makePicture(roll + "/plain.png").empty());
    ASSERT_TRUE(fnd::FileManager::setModificationDate(roll + "/plain.png", fnd::Date{100}));
    ASSERT_TRUE(fnd::FileManager::setModificationDate(roll + "/clip.mov", fnd::Date{2e9}));

    auto group = album();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->numberOfAssets(), 3u);
    // Oldest first: the modification time, the EXIF moment, then the video.
    EXPECT_EQ(group->assets()[0]->fileName(), "plain.png");
    EXPECT_EQ(group->assets()[1]->fileName(), "shot.jpg");
    std::tm taken{};
    taken.tm_year = 119, taken.tm_mon = 6, taken.tm_mday = 14, taken.tm_hour = 9, taken.tm_min = 30, taken.tm_sec = 5;
    taken.tm_isdst = -1;
    EXPECT_EQ(group->assets()[1]->date().secondsSinceReference,
              static_cast<double>(std::mktime(&taken)) - fnd::Date::kUnixToReference);
    const auto& video = group->assets()[2];
    EXPECT_TRUE(video->isVideo());
    ASSERT_TRUE(video->duration());
    EXPECT_NEAR(*video->duration(), 3.0, 0.1);
    auto thumbnail = video->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->bitmap()->width(), 150);
    EXPECT_EQ(thumbnail, video->thumbnail()) << "kept in the cache";
    EXPECT_FALSE(group->assets()[0]->duration());

    group->setAssetsFilter(svc::AssetsFilter::Photos);
    EXPECT_EQ(group->numberOfAssets(), 2u);
    group->setAssetsFilter(svc::AssetsFilter::Videos);
    ASSERT_EQ(group->numberOfAssets(), 1u);
    EXPECT_EQ(group->posterImage()->bitmap()->width(), 150);
}

TEST_F(PhotoLibraryMediaTest, RepresentationsReadTheFileAtAnyOffsetAndShowEdits) {
    const std::string path = makePicture(roll + "/edited.png", "300x200");
    ASSERT_FALSE(path.empty());
    auto asset = album()->assets().front();
    auto representation = asset->defaultRepresentation();
    const auto bytes = *fnd::FileManager::contentsAtPath(path);
    EXPECT_EQ(representation->size(), bytes.size());
    EXPECT_EQ(representation->filename(), "edited.png");
    EXPECT_EQ(representation->url(), "assets-library://asset/Camera Roll/edited.png");
    std::vector<std::uint8_t> buffer(100);
    ASSERT_EQ(representation->getBytes(buffer.data(), 10, 100), 100u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + 10));
    EXPECT_EQ(representation->getBytes(buffer.data(), bytes.size() - 5, 100), 5u);
    EXPECT_EQ(representation->getBytes(buffer.data(), bytes.size(), 100), 0u);
    EXPECT_FALSE(representation->metadata().contains("AdjustmentXMP"));
    EXPECT_EQ(representation->fullScreenImage()->bitmap()->width(), 300);

    // An edit beside the photo: marked, and it is the full-screen picture; the bytes stay the original's.
    ASSERT_FALSE(makePicture(svc::PhotoLibraryRepresentation::editPathForPhoto(path), "120x80").empty());
    EXPECT_TRUE(representation->metadata().contains("AdjustmentXMP"));
    EXPECT_EQ(representation->fullScreenImage()->bitmap()->width(), 120);
    EXPECT_EQ(representation->size(), bytes.size());
    EXPECT_EQ(album()->numberOfAssets(), 1u) << "the edit is no asset of its own";

    // A file gone since it was listed answers its error.
    ASSERT_TRUE(fnd::FileManager::removeItem(path));
    auto gone = asset->defaultRepresentation();
    int error = 0;
    EXPECT_EQ(gone->getBytes(buffer.data(), 0, 100, &error), 0u);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(gone->size(), 0u);
}

TEST_F(PhotoLibraryMediaTest, AnUnreadableLibraryIsRefusedAccess) {
    if (::geteuid() == 0) {
        // Root reads everything: a file in the folder's place plays the refusal.
        ASSERT_TRUE(fnd::FileManager::removeItem(root));
        ASSERT_TRUE(fnd::FileManager::writeData(root, std::string_view("x"), false));
    } else {
        ASSERT_EQ(::chmod(root.c_str(), 0), 0);
    }
    int error = 0;
    EXPECT_TRUE(svc::PhotoLibrary().groups(&error).empty());
    EXPECT_EQ(error, svc::PhotoLibrary::kErrorAccessDenied);
    ::chmod(root.c_str(), 0755);
}

TEST_F(PhotoLibraryMediaTest, SavedPhotosWritesTakeFreeNamesAndReportAFullDevice) {
    svc::PhotoLibrary library;
    std::vector<std::pair<std::string, int>> results;
    auto record = [&results](const std::string& url, int code) { results.emplace_back(url, code); };
    ASSERT_FALSE(makePicture(roll + "/IMG_0001.jpg").empty());
    auto image = gfx::ImageSource::fromFile(roll + "/IMG_0001.jpg")->image(1);
    library.writeImageToSavedPhotosAlbum(image, gfx::Image::Orientation::Up, record);
    const std::string clip = testsupport::makeClip(sandbox.dir().path(), {.name = "movie.mp4"});
    ASSERT_FALSE(clip.empty());
    library.writeVideoAtPathToSavedPhotosAlbum(clip, record);
    library.writeVideoAtPathToSavedPhotosAlbum(roll + "/IMG_0001.jpg", record); // not a video
    EXPECT_TRUE(results.empty()) << "completions come later, on the main queue";
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], (std::pair<std::string, int>{"assets-library://asset/Camera Roll/IMG_0002.jpg", 0}));
    EXPECT_EQ(results[1], (std::pair<std::string, int>{"assets-library://asset/Camera Roll/IMG_0003.mp4", 0}));
    EXPECT_EQ(results[2].second, EINVAL);
    EXPECT_EQ(runCommand("cmp -s " + shellQuote(clip) + " " + shellQuote(roll + "/IMG_0003.mp4")).status, 0);
    EXPECT_EQ(runCommand("/usr/bin/identify " + shellQuote(roll + "/IMG_0002.jpg")).status, 0);

    // A device that fills up: the error reaches the caller and nothing half-written stays.
    fnd::FileHandle::setWriteFailureHookForTesting([](const std::string&, std::uint64_t, std::size_t) { return ENOSPC; });
    results.clear();
    library.writeVideoAtPathToSavedPhotosAlbum(clip, record);
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::pair<std::string, int>{"", ENOSPC}));
    EXPECT_FALSE(fnd::FileManager::fileExists(roll + "/IMG_0004.mp4"));
}

struct LocationLog : svc::LocationManagerDelegate {
    std::vector<int> failures;
    void locationManagerDidFailWithError(svc::LocationManager&, int code) override { failures.push_back(code); }
};

TEST_F(PhotoLibraryMediaTest, LocationUpdatesFailAtOnceWhileNotAllowed) {
    svc::LocationManager::resetForTesting();
    auto log = std::make_shared<LocationLog>();
    svc::LocationManager manager;
    manager.setDelegate(log);
    manager.setPurpose("why");
    manager.startUpdatingLocation();
    EXPECT_TRUE(log->failures.empty());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(log->failures, std::vector<int>{svc::LocationManager::kErrorDenied});
}

} // namespace
