#include "support/EscapingStorePaths.h"

#include "Platform/Foundation/FileManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

using fnd::FileManager;

namespace {

std::string content(const std::string& path) {
    auto data = FileManager::contentsAtPath(path);
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> entries;
    if (auto walk = FileManager::enumerator(folder))
        while (auto entry = walk->next())
            entries.push_back(*entry);
    return entries;
}

} // namespace

void expectEscapingPathsRefused(FileStoreProtocol& store, const std::string& root,
                                const std::string& outside) {
    ASSERT_TRUE(FileManager::createDirectory(outside + "/folder", true));
    ASSERT_TRUE(FileManager::writeData(outside + "/bait", std::string_view("bait"), false));
    ASSERT_TRUE(FileManager::writeData(outside + "/folder/x", std::string_view("x"), false));
    ASSERT_TRUE(FileManager::createDirectory(root, true));
    ASSERT_TRUE(FileManager::createSymbolicLink(root + "/out", outside));
    ASSERT_TRUE(FileManager::createSymbolicLink(root + "/baitlink", outside + "/bait"));
    ASSERT_TRUE(FileManager::writeData(root + "/inside.jpg", std::string_view("in"), false));
    const std::string source = outside + "/../import-source";
    ASSERT_TRUE(FileManager::writeData(source, std::string_view("import"), false));
    const auto before = treeOf(outside);

    // How far "../" has to climb from the root to reach `outside`'s parent is not known here, so the
    // relative forms name places that exist from any depth as well as plain escapes.
    const std::string escapes[] = {
        "..",
        "../x",
        "a/../../x",
        "../../../../../../../../../../../.." + outside + "/bait",
        outside + "/bait", // absolute
        "/tmp/x",
        "out/bait", // a folder on the way leads out
        "out/folder/x",
        "out/new/file",
        std::string("in\0side.jpg", 11),
    };
    for (const auto& path : escapes) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(store.storeFile(path, fnd::Data{'e', 'v', 'i', 'l'}));
        EXPECT_FALSE(store.getFile(path).has_value());
        EXPECT_FALSE(store.deleteFile(path));
        EXPECT_EQ(store.fileSize(path), 0u);
        EXPECT_FALSE(store.hasFile(path));
        EXPECT_FALSE(store.isDirectory(path));
        EXPECT_FALSE(store.isSymlink(path));
        EXPECT_FALSE(store.fileDate(path, 0).has_value());
        EXPECT_FALSE(store.allFilesInSubFolder(path).has_value());
        EXPECT_FALSE(store.allFilesInSubFolderOptions(path, 4).has_value());
        EXPECT_FALSE(store.countOfFilesInSubFolderOptions(path, 4).has_value());
        EXPECT_FALSE(store.urlForFile(path).has_value());
        EXPECT_EQ(store.unsafeFullPathForFile(path), "");
        EXPECT_FALSE(store.getExtendedAttribute(path, "K").has_value());
        store.setExtendedAttribute(path, fnd::Value("evil"), "K");
        store.removeExtendedAttribute(path, "K");
        store.setDate(fnd::Date::fromUnix(0), path, 1);
        store.createSubFolder(path + "/made");
        int reports = 0;
        bool reported = true;
        auto done = [&](bool result) {
            ++reports;
            reported = result;
        };
        EXPECT_FALSE(store.copyFullPath(source, path, done));
        EXPECT_FALSE(store.moveFullPath(source, path, done));
        EXPECT_EQ(reports, 2);
        EXPECT_FALSE(reported);
        EXPECT_FALSE(store.moveFile("inside.jpg", path));
        EXPECT_FALSE(store.moveFile(path, "stolen.jpg"));
        EXPECT_FALSE(store.symlinkFullPath(outside + "/bait", path));
    }

    // Reading through the store's own link is allowed; writing through it to the outside is not.
    EXPECT_FALSE(store.storeFile("baitlink", fnd::Data{'e'}));
    store.setExtendedAttribute("baitlink", fnd::Value("evil"), "K");
    store.setDate(fnd::Date::fromUnix(0), "baitlink", 1);

    EXPECT_EQ(content(outside + "/bait"), "bait");
    EXPECT_EQ(content(outside + "/folder/x"), "x");
    EXPECT_EQ(content(source), "import");
    EXPECT_EQ(treeOf(outside), before);
    auto attributes = FileManager::attributesOfItem(outside + "/bait");
    ASSERT_TRUE(attributes);
    EXPECT_GT(attributes->modificationDate.unixSeconds(), 1.0);
    EXPECT_EQ(content(root + "/inside.jpg"), "in");
    EXPECT_FALSE(FileManager::fileExists(root + "/stolen.jpg"));
}

} // namespace testsupport
