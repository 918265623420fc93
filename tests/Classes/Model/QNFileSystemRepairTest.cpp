// What opening an account repairs after the app was stopped part-way.
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Folder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include "Classes/support/VaultFixture.h"

#include <unistd.h>

namespace {

using RepairTest = testsupport::VaultFixture;

TEST_F(RepairTest, OpeningAnAccountRemovesLeftoversAndRepairsItems) {
    library->createSubFolder("Trips");
    auto trips = Folder::folderWithPath("Trips", library, cache);
    const std::string photo = makePicture("p.jpg", 90, 60);
    auto listed = Picture::importFile(photo, false, trips, library, cache, std::string("listed.jpg"), std::nullopt, false);
    ASSERT_TRUE(listed && waitForQueueIdle());
    ASSERT_TRUE(cache->hasFile(*listed->thumbnailFileName()));
    // Killed before its list was written, and before the other's thumbnail job was saved.
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, libraryPath("Trips/bare.jpg")));
    ASSERT_TRUE(cache->deleteFile(*listed->thumbnailFileName()));
    const std::string own = ".unzip-" + std::to_string(::getpid()) + "-1";
    const std::vector<std::string> leftovers = {libraryPath("Trips/.unzip-999999-3"),
                                                libraryPath("Trips/.listed.jpg.plist.tmp-999999-0-00ab12cd"),
                                                cachePath(".x_Thumbnail.jpg.tmp-999998-4-0badf00d"),
                                                libraryPath(".unzip-1-0"),
                                                fnd::Sandbox::applicationLibraryDirectory() + "/..processingQueue.tmp-999997-2-0badf00d"};
    for (const auto& path : leftovers)
        ASSERT_TRUE(fnd::FileManager::writeData(path, fnd::Data(100, 7), false)) << path;
    ASSERT_TRUE(fnd::FileManager::writeData(libraryPath("Trips/" + own), fnd::Data(10, 1), false));

    auto opened = QNFileSystem::create("ACCOUNT1");
    ASSERT_TRUE(opened);
    for (const auto& path : leftovers)
        EXPECT_FALSE(fnd::FileManager::fileExists(path)) << path;
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trips/" + own))) << "still being written by this process";
    EXPECT_TRUE(library->hasFile("Trips/.bare.jpg.plist")) << "rebuilt from the file";

    ASSERT_TRUE(waitForQueueIdle());
    auto bare = std::make_shared<Picture>("Trips/bare.jpg", library, cache);
    bare->loadMetaData();
    ASSERT_TRUE(bare->thumbnailFileName());
    EXPECT_TRUE(cache->hasFile(*bare->thumbnailFileName()));
    EXPECT_TRUE(cache->hasFile(*listed->thumbnailFileName())) << "its job came back";
}

} // namespace
