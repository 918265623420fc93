#include "External/libraries/Core/FileManagerCategories.h"

#include "Platform/Foundation/FileManager.h"
#include "support/TempDir.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

TEST(FileManagerCategoriesTest, DatesAreTheFilesTimesInWholeSecondsThroughLinks) {
    testsupport::TempDir dir;
    std::string path = dir.file("clip.mov");
    std::ofstream(path) << "data";
    // Modification time 2013-01-05 14:03:07.75 UTC.
    struct timeval times[2] = {{1357394587, 750000}, {1357394587, 750000}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
    std::filesystem::create_symlink(path, dir.file("link.mov"));

    for (std::string examined : {path, dir.file("link.mov")}) {
        auto modified = modificationDateForFileAtPath(examined);
        ASSERT_TRUE(modified) << examined;
        EXPECT_EQ(*modified, fnd::Date::fromUnix(1357394587)) << examined;
        // Made just now: born after its modification time was set back to 2013 (or, without a
        // birth time, that modification time).
        auto created = creationDateForFileAtPath(examined);
        ASSERT_TRUE(created) << examined;
        EXPECT_GE(*created, *modified);
        EXPECT_LE(created->unixSeconds(), double(std::time(nullptr)));
    }

    // A creation date set on import wins, truncated to the second.
    ASSERT_TRUE(fnd::FileManager::setCreationDate(path, fnd::Date::fromUnix(1200000000.9)));
    EXPECT_EQ(creationDateForFileAtPath(path), fnd::Date::fromUnix(1200000000));
    EXPECT_EQ(creationDateForFileAtPath(dir.file("link.mov")), fnd::Date::fromUnix(1200000000));
}

TEST(FileManagerCategoriesTest, APathThatCannotBeExaminedHasNoDates) {
    testsupport::TempDir dir;
    std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
    for (std::string path : {dir.file("missing"), dir.file("dangling")}) {
        EXPECT_FALSE(modificationDateForFileAtPath(path)) << path;
        EXPECT_FALSE(creationDateForFileAtPath(path)) << path;
    }
}

} // namespace
