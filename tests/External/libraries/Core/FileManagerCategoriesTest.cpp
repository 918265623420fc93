#include "External/libraries/Core/FileManagerCategories.h"

#include "support/TempDir.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

TEST(FileManagerCategoriesTest, DatesAreTheFilesTimesInWholeSeconds) {
    testsupport::TempDir dir;
    std::string path = dir.file("clip.mov");
    std::ofstream(path) << "data";
    // Modification time 2013-01-05 14:03:07.75 UTC.
    struct timeval times[2] = {{1357394587, 750000}, {1357394587, 750000}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);

    auto modified = modificationDateForFileAtPath(path);
    ASSERT_TRUE(modified);
    EXPECT_EQ(*modified, fnd::Date::fromUnix(1357394587));

    auto created = creationDateForFileAtPath(path);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->secondsSinceReference, std::trunc(created->secondsSinceReference));
    // Made just now, so its birth lies after the modification time set back in 2013; without a
    // birth time the modification time stands in.
    EXPECT_GE(*created, *modified);
    EXPECT_LE(created->unixSeconds(), double(std::time(nullptr)));
}

TEST(FileManagerCategoriesTest, APathThatCannotBeExaminedHasNoDates) {
    testsupport::TempDir dir;
    EXPECT_FALSE(modificationDateForFileAtPath(dir.file("missing")));
    EXPECT_FALSE(creationDateForFileAtPath(dir.file("missing")));
}

} // namespace
