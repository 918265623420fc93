#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/Sandbox.h"

#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

using fnd::FileManager;

namespace {

// A fresh sandbox with the first-use state of a new process.
class ApplicationSandbox : public ::testing::Test {
protected:
    ApplicationSandbox() {
        ApplicationCategories::resetForTesting();
        DeviceUDID::resetForTesting();
    }
    ~ApplicationSandbox() override {
        ApplicationCategories::resetForTesting();
        DeviceUDID::resetForTesting();
    }
    const std::string bundleID = fnd::Bundle::mainBundle()->bundleIdentifier().value_or("");
    testsupport::ScopedSandbox sandbox;
};

} // namespace

TEST_F(ApplicationSandbox, FoldersAreNamedByTheBundleIdentifierAndMadeOnFirstUse) {
    ASSERT_FALSE(bundleID.empty());
    const std::string library = fnd::Sandbox::libraryDirectory() + "/" + bundleID;
    const std::string caches = fnd::Sandbox::cachesDirectory() + "/" + bundleID;
    EXPECT_FALSE(FileManager::fileExists(library));

    EXPECT_EQ(ApplicationCategories::documentsDirectory(), fnd::Sandbox::documentsDirectory());
    EXPECT_EQ(ApplicationCategories::oldLibraryDirectory(), fnd::Sandbox::documentsDirectory());
    EXPECT_EQ(ApplicationCategories::libraryDirectory(), library);
    EXPECT_EQ(ApplicationCategories::cacheDirectory(), caches);
    EXPECT_EQ(ApplicationCategories::privateDocumentsDirectory(), library + "/Private Documents");
    for (const auto& path : {library, caches, library + "/Private Documents"})
        EXPECT_TRUE(FileManager::isDirectory(path)) << path;

    // Later calls neither check nor create: a folder removed meanwhile stays away.
    ASSERT_TRUE(FileManager::removeItem(caches));
    EXPECT_EQ(ApplicationCategories::cacheDirectory(), caches);
    EXPECT_FALSE(FileManager::fileExists(caches));
}

TEST_F(ApplicationSandbox, CachesPathIsRememberedAndCreatedWithItsParents) {
    const std::string caches = fnd::Sandbox::cachesDirectory();
    ASSERT_TRUE(FileManager::removeItem(caches));
    const std::string first = ApplicationCategories::cacheDirectory();
    EXPECT_TRUE(FileManager::isDirectory(first)); // Caches itself was made on the way

    testsupport::ScopedSandbox other; // the data root moves; the remembered path does not
    EXPECT_EQ(ApplicationCategories::cacheDirectory(), first);
}

TEST_F(ApplicationSandbox, FailingToMakeTheLibraryFolderIsFatal) {
    // Without its parent the folder cannot be made (it is made without intermediates).
    ASSERT_TRUE(FileManager::removeItem(fnd::Sandbox::libraryDirectory()));
    try {
        ApplicationCategories::libraryDirectory();
        FAIL() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "Error creating library directory");
    }
    EXPECT_NO_THROW(ApplicationCategories::libraryDirectory()); // the flag was set before the check
}

TEST_F(ApplicationSandbox, DeviceIdentifierSurvivesARestartAndIsNewAfterDeletion) {
    auto first = DeviceUDID::uniqueGlobalDeviceIdentifier();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 36u);
    EXPECT_EQ(first->find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(DeviceUDID::uniqueGlobalDeviceIdentifier(), first);

    // The keychain file is private and holds the item as the query describes it.
    EXPECT_EQ(FileManager::attributesOfItem(fnd::Keychain::standardPath())->permissions, 0600u);
    auto item = fnd::Keychain::standard().find(bundleID, "UDID");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->generic, (fnd::Data{'U', 'D', 'I', 'D'}));
    EXPECT_EQ(item->accessibility, fnd::Keychain::kAccessibleAlwaysThisDeviceOnly);
    EXPECT_EQ(DeviceUDID::readUDIDFromKeychain(), first);

    DeviceUDID::resetForTesting(); // a new process: only the keychain file remains
    EXPECT_EQ(DeviceUDID::uniqueGlobalDeviceIdentifier(), first);

    DeviceUDID::deleteUDIDFromKeychain();
    EXPECT_FALSE(DeviceUDID::readUDIDFromKeychain());
    auto second = DeviceUDID::uniqueGlobalDeviceIdentifier();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(DeviceUDID::uniqueGlobalDeviceIdentifier(), second);
}

TEST_F(ApplicationSandbox, AnIdentifierTheKeychainCannotStoreStaysTheSameForTheRun) {
    // A folder where the keychain file belongs: reads and writes fail.
    ASSERT_TRUE(FileManager::createDirectory(fnd::Keychain::standardPath(), false));
    EXPECT_FALSE(DeviceUDID::writeUDIDToKeychain("X"));
    auto first = DeviceUDID::uniqueGlobalDeviceIdentifier();
    ASSERT_TRUE(first);
    EXPECT_EQ(DeviceUDID::uniqueGlobalDeviceIdentifier(), first);
    EXPECT_EQ(DeviceUDID::uniqueGlobalDeviceIdentifier(), first);
}

TEST(DeviceUDIDNames, MD5StringStopsAtTheFirstZeroByteAndRefusesEmptyText) {
    EXPECT_EQ(DeviceUDID::md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(DeviceUDID::md5String(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE(DeviceUDID::md5String(""));
    EXPECT_FALSE(DeviceUDID::md5String(std::string("\0abc", 4)));
    auto mac = DeviceUDID::macAddress();
    if (mac) {
        EXPECT_EQ(mac->size(), 17u);
        EXPECT_EQ(mac->find_first_of("abcdef"), std::string::npos);
    }
}
