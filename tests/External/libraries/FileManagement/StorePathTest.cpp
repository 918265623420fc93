#include "External/libraries/FileManagement/StorePath.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/FileManager.h"

#include "support/EscapingStorePaths.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

namespace {

using fnd::FileManager;

TEST(StorePath, RefusesTextThatCouldClimbOut) {
    struct Case {
        std::string_view relative;
        bool acceptable;
    };
    const Case cases[] = {
        {"", true}, // the root itself
        {"a.jpg", true},
        {"Photos/2012/a.jpg", true},
        {"..a/b..", true}, // dots inside names are names
        {"./a", true},
        {"a//b/", true},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"/", false},
        {std::string_view("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.relative));
        EXPECT_EQ(StorePath::isAcceptable(c.relative), c.acceptable);
        EXPECT_EQ(StorePath::absolutePath("/root", c.relative).empty(), !c.acceptable);
    }
    EXPECT_EQ(StorePath::absolutePath("/root", "a/b"), "/root/a/b");
    EXPECT_EQ(StorePath::absolutePath("", "a"), ""); // no root, no path
}

TEST(StorePath, FoldersOnTheWayMayNotLeadOut) {
    testsupport::TempDir dir;
    const std::string root = dir.file("root");
    ASSERT_TRUE(FileManager::createDirectory(root + "/inside", true));
    ASSERT_TRUE(FileManager::createDirectory(dir.file("outside"), true));
    ASSERT_TRUE(FileManager::createSymbolicLink(root + "/out", dir.file("outside")));
    ASSERT_TRUE(FileManager::createSymbolicLink(root + "/alias", root + "/inside"));
    ASSERT_TRUE(FileManager::createSymbolicLink(root + "/dangling", dir.file("nothing")));
    ASSERT_TRUE(FileManager::writeData(dir.file("outside/file"), std::string_view("x"), false));
    ASSERT_TRUE(FileManager::createSymbolicLink(root + "/outfile", dir.file("outside/file")));

    EXPECT_EQ(StorePath::absolutePath(root, "out/x"), "");
    EXPECT_EQ(StorePath::absolutePath(root, "out/deeper/x"), "");
    EXPECT_EQ(StorePath::absolutePath(root, "dangling/x"), "");
    EXPECT_EQ(StorePath::absolutePath(root, "alias/x"), root + "/alias/x"); // a link that stays inside
    EXPECT_EQ(StorePath::absolutePath(root, "new/folders/x"), root + "/new/folders/x");
    // The last component is the store's own item, link or not; writing through it must stay inside.
    EXPECT_EQ(StorePath::absolutePath(root, "out"), root + "/out");
    EXPECT_EQ(StorePath::absolutePathForWriting(root, "outfile"), "");
    EXPECT_EQ(StorePath::absolutePathForWriting(root, "dangling"), "");
    EXPECT_EQ(StorePath::absolutePathForWriting(root, "alias"), root + "/alias");
    EXPECT_EQ(StorePath::absolutePathForWriting(root, "inside/new.jpg"), root + "/inside/new.jpg");
}

TEST(StorePath, TheLocalStoreRefusesEscapingPathsAtEveryOperation) {
    testsupport::ScopedSandbox sandbox;
    ApplicationCategories::resetForTesting();
    FileStore::resetForTesting();
    FileStore::useAsSingleton(false);
    auto store = FileStore::create("Media/ACCOUNT1", FileStore::kLibraryLocation, true);
    ASSERT_TRUE(store);
    testsupport::expectEscapingPathsRefused(*store, store->fsPath(), sandbox.dir().file("outside"));
    EXPECT_EQ(store->fullPathForFile("../x"), "");
    FileStore::resetForTesting();
}

} // namespace
