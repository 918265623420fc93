#include "Classes/Model/QNAccount.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Bitmap.h"

#include "Classes/support/AccountsFixture.h"

#include "support/MainLoopWaits.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <set>

namespace {

class QNAccountTest : public testsupport::AccountsFixture {
protected:
    static std::shared_ptr<QNAccount> roundTrip(const std::shared_ptr<QNAccount>& account) {
        return fnd::Coder::unarchiveObject<QNAccount>(fnd::Coder::archivedData(account),
                                                      QNSettings::archiveClasses());
    }
    // The archive of an account with some keys taken out or replaced, as another version wrote it.
    static std::shared_ptr<QNAccount> rewritten(const std::shared_ptr<QNAccount>& account,
                                                const std::vector<std::string>& without,
                                                const fnd::Dictionary& replaced = {}) {
        auto archive = fnd::Value::fromPlistData(fnd::Coder::archivedData(account));
        fnd::Dictionary top = *archive->dictionary();
        fnd::Dictionary root = *top.at("$root").dictionary();
        for (const auto& key : without)
            root.erase(key);
        for (const auto& [key, value] : replaced)
            root[key] = value;
        top["$root"] = root;
        return fnd::Coder::unarchiveObject<QNAccount>(fnd::Value(top).toPlistData(fnd::Value::Format::Binary),
                                                      QNSettings::archiveClasses());
    }
    static fnd::Dictionary identityFile(const QNAccount& account) {
        auto value = fnd::Value::readPlistFile(mediaFolder(account.identifier()) + "/.account.plist");
        return value && value->dictionary() ? *value->dictionary() : fnd::Dictionary{};
    }
    static gfx::Image::Ptr picture(int width, int height) {
        return gfx::Image::make(gfx::Bitmap::make(width, height));
    }
};

TEST_F(QNAccountTest, ANewAccountHasTheDefaultsAndItsOwnFolders) {
    QNAccount account;
    EXPECT_EQ(account.name(), "Master");
    EXPECT_THAT(account.identifier(), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(account.securityType(), QNAccount::SecurityTypeNone);
    EXPECT_TRUE(account.pinEnabled());
    EXPECT_TRUE(account.enabled());
    EXPECT_TRUE(account.streamingEnabled());
    EXPECT_EQ(account.iPadUIThemeIdentifier(), "aluminium");
    EXPECT_EQ(account.iPhoneUIThemeIdentifier(), "default-iphone");
    EXPECT_EQ(account.securityReference(), "_pp.png");
    EXPECT_EQ(account.subtitles()->colour(), "fde465");
    EXPECT_EQ(account.subtitles()->font(), 8);
    EXPECT_EQ(account.subtitles()->size(), 0);
    EXPECT_TRUE(account.conversion()->autoDelete());
    EXPECT_TRUE(account.securityLogger()->entries().empty());
    EXPECT_EQ(account.applicationState()->streamingCustomSortIndex(), -1);
    ASSERT_TRUE(account.fileSystem());
    EXPECT_EQ(account.fileSystem(), QNAccount::fileSystemForAccountID(account.identifier()));
    EXPECT_TRUE(exists(mediaFolder(account.identifier())));
    EXPECT_TRUE(exists(thumbnailFolder(account.identifier())));
}

TEST_F(QNAccountTest, AccountsMadeInTheSameSecondNeverShareAnIdentifier) {
    fnd::Clock::useManualClock();
    std::set<std::string> identifiers;
    for (int i = 0; i < 40; ++i)
        identifiers.insert(QNAccount().identifier());
    fnd::Clock::useRealClock();
    EXPECT_EQ(identifiers.size(), 40u);
    for (const auto& identifier : identifiers)
        EXPECT_THAT(identifier, testing::MatchesRegex("[0-9a-f]{32}"));
}

TEST_F(QNAccountTest, EveryFieldSurvivesAnArchive) {
    auto account = std::make_shared<QNAccount>();
    account->setName("Holidays");
    account->setPin("4711");
    auto password = std::make_shared<QNAccountPinPhotoPassword>();
    password->setImageZoomScale(2);
    account->setPinObject(password);
    account->setLoginImageFile("login-7.jpg");
    account->setPinEnabled(false);
    account->setShowOnAccountSelection(true);
    account->setAccountType(QNAccount::AccountTypeRestricted);
    account->setSecurityType(QNAccount::SecurityTypeCalculator);
    account->setIPadUIThemeIdentifier("dark");
    account->setMuteSwitchEnabled(true);
    account->setDummyInvalidLoginCount(4);
    account->setResume(2);
    account->setPlaySingleVideo(true);
    account->setVideoRepeatMode(2);
    account->setVideoShuffle(true);
    account->setVideoOrientationLock(3);
    account->setHistoryDisabled(true);
    account->setStreamingEnabled(false);
    account->securityLogger()->addEvent(LogEntry::LoginSucceeded);
    account->setPreservationPath("Photos/Trips");
    account->setPreservationViewType(2);
    account->setPreservationOffset(123.5f);
    account->setVideoPlayerNotInSlideshow(true);
    account->setICloudDisabled(true);
    account->setSecurityReference("ABC_pp.png");
    account->conversion()->setAutoDelete(false);
    account->slideshow()->setDuration(10);

    auto copy = roundTrip(account);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Holidays");
    EXPECT_EQ(copy->identifier(), account->identifier());
    EXPECT_EQ(copy->pin(), "4711");
    ASSERT_TRUE(std::dynamic_pointer_cast<QNAccountPinPhotoPassword>(copy->pinObject()));
    EXPECT_EQ(copy->loginImageFile(), "login-7.jpg");
    EXPECT_FALSE(copy->pinEnabled());
    EXPECT_TRUE(copy->enabled());
    EXPECT_TRUE(copy->showOnAccountSelection());
    EXPECT_EQ(copy->accountType(), QNAccount::AccountTypeRestricted);
    EXPECT_EQ(copy->securityType(), QNAccount::SecurityTypeCalculator);
    EXPECT_EQ(copy->iPadUIThemeIdentifier(), "dark");
    EXPECT_EQ(copy->iPhoneUIThemeIdentifier(), "default-iphone");
    EXPECT_TRUE(copy->muteSwitchEnabled());
    EXPECT_EQ(copy->dummyInvalidLoginCount(), 4);
    EXPECT_EQ(copy->resume(), 2);
    EXPECT_TRUE(copy->playSingleVideo());
    EXPECT_EQ(copy->videoRepeatMode(), 2);
    EXPECT_TRUE(copy->videoShuffle());
    EXPECT_EQ(copy->videoOrientationLock(), 3);
    EXPECT_TRUE(copy->historyDisabled());
    EXPECT_FALSE(copy->streamingEnabled());
    ASSERT_EQ(copy->securityLogger()->entries().size(), 1u);
    EXPECT_EQ(copy->preservationPath(), "Photos/Trips");
    EXPECT_EQ(copy->preservationViewType(), 2);
    EXPECT_EQ(copy->preservationOffset(), 123.5f);
    EXPECT_TRUE(copy->videoPlayerNotInSlideshow());
    EXPECT_TRUE(copy->iCloudDisabled());
    EXPECT_EQ(copy->securityReference(), "ABC_pp.png");
    EXPECT_FALSE(copy->conversion()->autoDelete());
    EXPECT_EQ(copy->slideshow()->duration(), 10u);
    EXPECT_EQ(copy->fileSystem(), account->fileSystem());
}

TEST_F(QNAccountTest, OlderArchivesReadBackWithTheNamedDefaults) {
    auto account = std::make_shared<QNAccount>();
    account->setVideoRepeatMode(1);
    auto old = rewritten(account,
                         {"securityReference", "subtitles", "conversion", "servers", "streaming",
                          "securityLogger", "pinEnabled", "preservationOffset"},
                         {{"videoRepeatMode", true}});
    ASSERT_TRUE(old);
    EXPECT_EQ(old->securityReference(), "_pp.png");
    EXPECT_EQ(old->subtitles()->colour(), "fde465");
    EXPECT_EQ(old->subtitles()->font(), 8);
    ASSERT_TRUE(old->conversion());
    EXPECT_TRUE(old->conversion()->autoDelete());
    ASSERT_TRUE(old->servers());
    ASSERT_TRUE(old->streaming());
    ASSERT_TRUE(old->securityLogger());
    EXPECT_FALSE(old->pinEnabled()); // no defaults beneath an archive
    EXPECT_EQ(old->preservationOffset(), 0.0f);
    EXPECT_EQ(old->videoRepeatMode(), 1); // a stored flag reads as 0 or 1

    auto oddOffset = rewritten(account, {}, {{"preservationOffset", "far"}});
    ASSERT_TRUE(oddOffset);
    EXPECT_EQ(oddOffset->preservationOffset(), 0.0f);
}

TEST_F(QNAccountTest, RecentlyViewedListsFollowTheAccountsFileSystem) {
    auto account = std::make_shared<QNAccount>();
    EXPECT_EQ(account->historyLocal()->historyType(), "local");
    EXPECT_EQ(account->historyCloud()->historyType(), "cloud");
    EXPECT_EQ(account->historyStreaming()->historyType(), "streaming");
    EXPECT_EQ(account->historyLocal()->fileSystem(), account->fileSystem());

    auto old = rewritten(account, {"historyLocal", "historyCloud"});
    ASSERT_TRUE(old);
    EXPECT_EQ(old->historyLocal()->historyType(), "local");
    EXPECT_TRUE(old->historyLocal()->files().empty());
    EXPECT_EQ(old->historyLocal()->fileSystem(), account->fileSystem());
    EXPECT_EQ(old->historyCloud()->fileSystem(), account->fileSystem());
    EXPECT_EQ(old->historyStreaming()->fileSystem(), account->fileSystem());

    // An account restored from its identity file gets its file system when activated.
    ASSERT_TRUE(account->saveToFileStores());
    auto restored = QNAccount::fromFilePlist(mediaFolder(account->identifier()) + "/.account.plist");
    EXPECT_FALSE(restored->historyLocal()->fileSystem());
    restored->activate();
    EXPECT_TRUE(restored->active());
    EXPECT_EQ(restored->fileSystem(), account->fileSystem());
    EXPECT_EQ(restored->historyLocal()->fileSystem(), account->fileSystem());
    restored->deactivate();
    EXPECT_FALSE(restored->active());
}

TEST_F(QNAccountTest, APathTellsWhichAccountsStoresHoldIt) {
    auto first = addAccount("First");
    auto second = addAccount("Second");
    EXPECT_EQ(QNFileSystem::accountForFilePath(mediaFolder(second->identifier()) + "/Photos/a.jpg"), second);
    EXPECT_EQ(QNFileSystem::accountForFilePath(mediaFolder(first->identifier())), first);
    // A sibling whose name only begins with the identifier, and places outside every store.
    EXPECT_FALSE(QNFileSystem::accountForFilePath(mediaFolder(first->identifier()) + "x/a.jpg"));
    EXPECT_FALSE(QNFileSystem::accountForFilePath("/tmp/a.jpg"));
    EXPECT_FALSE(QNFileSystem::accountForFilePath(""));
}

// A folder read back from an archive finds its store among all accounts, not only the current
// one; its cache store is the current account's.
TEST_F(QNAccountTest, AnArchivedFolderFindsTheStoreOfWhicheverAccountHoldsIt) {
    auto first = addAccount("First");
    auto second = addAccount("Second");
    testsupport::turnMainLoopUntil(
        [&] { return second->fileSystem()->cloudStatus() == QNFileSystem::CloudStatusConnected; });
    QNFileSystem::setCurrentAccountFileSystem(first->fileSystem());
    const auto& theirs = *second->fileSystem();
    auto readBack = [](const std::shared_ptr<Folder>& folder) {
        return fnd::Coder::unarchiveObject<Folder>(fnd::Coder::archivedData(folder), {"Folder"});
    };

    const std::shared_ptr<FileStoreProtocol> stores[] = {theirs.libraryFileStore(), theirs.cloudFileStore()};
    for (const auto& store : stores) {
        auto folder = Folder::folderWithPath("Trips", store, theirs.cacheFileStore());
        auto back = readBack(folder);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->fileStore(), store);
        EXPECT_EQ(back->cacheStore(), first->fileSystem()->cacheFileStore());
        EXPECT_EQ(QNFileSystem::fileStoreForFilePath(folder->absolutePath()), store);
    }

    // A folder of no account (an archive outliving its account) gets no store and ends nothing.
    auto stray = FileStore::create("Media/gone", FileStore::kLibraryLocation, true);
    auto back = readBack(Folder::folderWithPath("Old", stray, theirs.cacheFileStore()));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->fileStore());
    EXPECT_FALSE(QNFileSystem::fileStoreForFilePath("/tmp/a.jpg"));
}

TEST_F(QNAccountTest, TheIdentityFileGoesToICloudOnlyWhileICloudIsOn) {
    auto account = addAccount("Both");
    testsupport::turnMainLoopUntil(
        [&] { return account->fileSystem()->cloudStatus() == QNFileSystem::CloudStatusConnected; });
    settings().setICloudEnabled(false);
    settings().save();
    EXPECT_TRUE(exists(mediaFolder(account->identifier()) + "/.account.plist"));
    EXPECT_FALSE(exists(cloudFolder(account->identifier()) + "/.account.plist"));
    settings().setICloudEnabled(true);
    settings().save();
    EXPECT_TRUE(exists(cloudFolder(account->identifier()) + "/.account.plist"));
    EXPECT_EQ(mode(cloudFolder(account->identifier()) + "/.account.plist"), 0600u);
}

TEST_F(QNAccountTest, AvatarsComeFromTheAvatarBundleOnePerPicture) {
    QNAccountImage::resetForTesting();
    std::vector<std::string> files;
    for (const auto& image : QNAccountImage::allImages())
        files.push_back(image->filename());
    // Each picture also has an "@2x.jpg" and a "thumb.jpg" file, which are not avatars of their own.
    EXPECT_EQ(files, (std::vector<std::string>{"login-1.jpg", "login-2.jpg", "login-3.jpg", "login-4.jpg"}));
    auto picture = QNAccountImage("login-3.jpg").image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 120);
    EXPECT_TRUE(QNAccountImage("login-3").image()); // the extension is assumed
    EXPECT_FALSE(QNAccountImage("login-9.jpg").image());

    QNAccount account;
    ASSERT_TRUE(account.loginImageFile());
    EXPECT_NE(std::find(files.begin(), files.end(), *account.loginImageFile()), files.end());
    ASSERT_TRUE(account.loginImage());
    EXPECT_EQ(account.loginImage()->filename(), *account.loginImageFile());
    account.setLoginImage(std::make_shared<QNAccountImage>("login-1.jpg"));
    EXPECT_EQ(account.loginImageFile(), "login-1.jpg");
}

TEST_F(QNAccountTest, ADecoyAlwaysHidesTheSyncServiceAndArchivesSo) {
    auto decoy = std::make_shared<QNAccount>();
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    decoy->setMorwenthDisabled(false);
    EXPECT_TRUE(decoy->morwenthDisabled());
    auto archive = fnd::Value::fromPlistData(fnd::Coder::archivedData(decoy));
    const fnd::Value& root = archive->dictionary()->at("$root");
    EXPECT_TRUE(root.dictionary()->at("morwenthDisabled").boolValue());
    EXPECT_EQ(root.dictionary()->at("iPadUITheme").integerValue(), 0);

    auto plain = std::make_shared<QNAccount>();
    EXPECT_FALSE(plain->morwenthDisabled());
    plain->setMorwenthDisabled(true);
    EXPECT_TRUE(roundTrip(plain)->morwenthDisabled());
}

TEST_F(QNAccountTest, TheSecurityCodeIsTheCodeOrElseTheCredential) {
    QNAccount account;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(account.securityCode()));
    auto password = std::make_shared<QNAccountPinPhotoPassword>();
    account.setSecurityCode(password);
    EXPECT_EQ(std::get<std::shared_ptr<QNAccountPin>>(account.securityCode()), password);
    account.setSecurityCode(std::string("1234"));
    EXPECT_EQ(std::get<std::string>(account.securityCode()), "1234");
    EXPECT_EQ(account.pinObject(), password); // the other one stays
    account.setSecurityCode(std::monostate{});
    EXPECT_FALSE(account.pin());
    EXPECT_FALSE(account.pinObject());
}

TEST_F(QNAccountTest, TheIdentityFileRestoresTheAccountAndIsTheOwnersAlone) {
    QNAccount account;
    account.setName("Work");
    account.setPin("2580");
    account.setSecurityType(QNAccount::SecurityTypePassword);
    account.setPinObject(std::make_shared<QNAccountPinPhotoPassword>());
    ASSERT_TRUE(account.saveToFileStores());

    const std::string path = mediaFolder(account.identifier()) + "/.account.plist";
    EXPECT_EQ(mode(path), 0600u);
    const fnd::Dictionary identity = identityFile(account);
    EXPECT_EQ(identity.at("name").stringValue(), "Work");
    EXPECT_EQ(identity.at("identifier").stringValue(), account.identifier());
    EXPECT_EQ(identity.at("pin").stringValue(), "2580");
    EXPECT_EQ(identity.at("securityReference").stringValue(), "_pp.png");
    EXPECT_TRUE(identity.at("pinObjectData").data());
    EXPECT_EQ(identity.at("securityTypeNumber").integerValue(), 1);

    auto restored = QNAccount::fromFilePlist(path);
    EXPECT_EQ(restored->name(), "Work");
    EXPECT_EQ(restored->identifier(), account.identifier());
    EXPECT_EQ(restored->pin(), "2580");
    EXPECT_EQ(restored->securityType(), QNAccount::SecurityTypePassword);
    EXPECT_TRUE(std::dynamic_pointer_cast<QNAccountPinPhotoPassword>(restored->pinObject()));
    EXPECT_TRUE(restored->pinEnabled()); // the defaults beneath the file's values
    EXPECT_FALSE(restored->fileSystem());

    // Without a code the file says nothing about one; its credential archive is still there.
    QNAccount open;
    ASSERT_TRUE(open.saveToFileStores());
    EXPECT_EQ(identityFile(open).count("pin"), 0u);
    EXPECT_TRUE(identityFile(open).at("pinObjectData").data());
}

TEST_F(QNAccountTest, AnUnreadableIdentityFileGivesThePlaceholder) {
    writeFile(sandbox.dir().file("broken.plist"), "not a list");
    for (const std::string& path :
         {sandbox.dir().file("broken.plist"), sandbox.dir().file("missing.plist")}) {
        auto account = QNAccount::fromFilePlist(path);
        EXPECT_EQ(account->identifier(), "ORPHANED_ACCOUNT_LOADING") << path;
        EXPECT_FALSE(QNAccount::fileSystemForAccountID(account->identifier()));
    }
}

TEST_F(QNAccountTest, AReplacedPhotoPasswordPictureGoesOnceTheNewNameIsSaved) {
    auto account = addAccount("Photos");
    ASSERT_TRUE(account->setPhotoPasswordImage(*picture(4, 3)));
    const std::string first = account->securityReference();
    EXPECT_THAT(first, testing::MatchesRegex("[0-9A-F-]{36}_pp\\.png"));
    settings().save();
    ASSERT_TRUE(account->photoPasswordImage());
    EXPECT_EQ(account->photoPasswordImage()->pixelWidth(), 4);

    ASSERT_TRUE(account->setPhotoPasswordImage(*picture(8, 6)));
    const std::string second = account->securityReference();
    EXPECT_NE(second, first);
    EXPECT_TRUE(exists(mediaFolder(account->identifier()) + "/" + first)); // until saved
    settings().save();
    EXPECT_FALSE(exists(mediaFolder(account->identifier()) + "/" + first));
    EXPECT_TRUE(exists(mediaFolder(account->identifier()) + "/" + second));
    EXPECT_EQ(account->photoPasswordImage()->pixelWidth(), 8);
}

TEST_F(QNAccountTest, OnlyPicturesOfThePhotoPasswordAreEverRemoved) {
    auto account = addAccount("Photos");
    account->setSecurityReference("holiday.png"); // not a name the account gave
    writeFile(mediaFolder(account->identifier()) + "/holiday.png", "keep");
    ASSERT_TRUE(account->setPhotoPasswordImage(*picture(2, 2)));
    settings().save();
    EXPECT_TRUE(exists(mediaFolder(account->identifier()) + "/holiday.png"));
}

} // namespace
