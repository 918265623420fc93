#include "Platform/Foundation/PathText.h"

#include <gtest/gtest.h>

using namespace fnd::text;

TEST(PathText, ComponentAndExtensionReadings) {
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
        const char* withoutLast;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp", "/tmp/scratch"},
        {"/tmp/scratch", "scratch", "", "/tmp", "/tmp/scratch"},
        {"/tmp/", "tmp", "", "/", "/tmp"},
        {"/tmp", "tmp", "", "/", "/tmp"},
        {"/tmp/lock/", "lock", "", "/tmp", "/tmp/lock"},
        {"scratch///", "scratch", "", "", "scratch"},
        {"/", "/", "", "/", "/"},
        {"///", "/", "", "/", "/"},
        {"", "", "", "", ""},
        {"scratch.tiff", "scratch.tiff", "tiff", "", "scratch"},
        {"a/b.tar.gz", "b.tar.gz", "gz", "a", "a/b.tar"},
        {"/x/.hidden", ".hidden", "", "/x", "/x/.hidden"},
        {".scratch.tiff", ".scratch.tiff", "tiff", "", ".scratch"},
        {"/scratch..tiff", "scratch..tiff", "tiff", "/", "/scratch."},
        {"name.", "name.", "", "", "name"},
        {"scratch.bundle/", "scratch.bundle", "bundle", "", "scratch"},
        {"dir.d/file", "file", "", "dir.d", "dir.d/file"},
        {"a//b", "b", "", "a", "a//b"},
        {"//a//b//", "b", "", "/a", "//a//b"},
        {"/Media/Über Fotos/été.JPG", "été.JPG", "JPG", "/Media/Über Fotos", "/Media/Über Fotos/été"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lastPathComponent(c.path), c.last) << '"' << c.path << '"';
        EXPECT_EQ(pathExtension(c.path), c.extension) << '"' << c.path << '"';
        EXPECT_EQ(stringByDeletingLastPathComponent(c.path), c.withoutLast) << '"' << c.path << '"';
        EXPECT_EQ(stringByDeletingPathExtension(c.path), c.withoutExtension) << '"' << c.path << '"';
    }
}

TEST(PathText, AppendingComponentsAndExtensions) {
    struct Case {
        const char* path;
        const char* part;
        const char* component;
        const char* extension;
    };
    const Case cases[] = {
        {"/tmp", "scratch.tiff", "/tmp/scratch.tiff", "/tmp.scratch.tiff"},
        {"/tmp/", "a", "/tmp/a", "/tmp.a"},
        {"/", "a", "/a", "/"},
        {"", "a", "a", ""},
        {"/tmp", "", "/tmp", "/tmp."},
        {"/tmp/", "", "/tmp", "/tmp."},
        {"a//", "//b//", "a/b", "a//"},
        {"/tmp/scratch.old", "tiff", "/tmp/scratch.old/tiff", "/tmp/scratch.old.tiff"},
        {"/tmp/scratch.", "tiff", "/tmp/scratch./tiff", "/tmp/scratch..tiff"},
        {"docs", "x/y", "docs/x/y", "docs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringByAppendingPathComponent(c.path, c.part), c.component) << c.path << " + " << c.part;
        EXPECT_EQ(stringByAppendingPathExtension(c.path, c.part), c.extension) << c.path << " + " << c.part;
    }
}

TEST(PathText, ComponentsMarkRootAndTrailingSlash) {
    using V = std::vector<std::string>;
    EXPECT_EQ(pathComponents("tmp/scratch"), (V{"tmp", "scratch"}));
    EXPECT_EQ(pathComponents("/tmp/scratch"), (V{"/", "tmp", "scratch"}));
    EXPECT_EQ(pathComponents("/tmp/scratch/"), (V{"/", "tmp", "scratch", "/"}));
    EXPECT_EQ(pathComponents("//a//b//"), (V{"/", "a", "b", "/"}));
    EXPECT_EQ(pathComponents("a/"), (V{"a", "/"}));
    EXPECT_EQ(pathComponents("/"), (V{"/"}));
    EXPECT_EQ(pathComponents("///"), (V{"/"}));
    EXPECT_EQ(pathComponents(""), V{});
}

TEST(PathText, StandardizingNeverClimbsAboveTheRoot) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/a//b/./c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/a/../../b", "/b"},
        {"/../../etc/passwd", "/etc/passwd"},
        {"/..", "/"},
        {"/.", "/"},
        {"//", "/"},
        {"/a/b/..", "/a"},
        {"/a/b/../..", "/"},
        {"a/./b//", "a/b"},
        {"a/../b", "a/../b"},
        {"../x", "../x"},
        {"./", "."},
        {"", ""},
        {"/photos/...", "/photos/..."},
        {"/photos/..hidden", "/photos/..hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByStandardizingPath(c.path), c.expected) << '"' << c.path << '"';
}
