#include "Classes/Model/StreamingVideoFolder.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"

#include "Classes/support/AccountsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fnd::text::Ordering;

std::shared_ptr<StreamingVideoFolder> folder(std::int32_t type, const std::string& title = {}, int videos = 0) {
    auto made = std::make_shared<StreamingVideoFolder>();
    made->setFolderType(type);
    if (!title.empty()) made->setTitle(title);
    for (int i = 0; i < videos; ++i)
        made->addVideo(std::make_shared<File>());
    return made;
}

class StreamingVideoFolderTest : public testsupport::AccountsFixture {
protected:
    StreamingVideoFolderTest() { ConvertManager::resetForTesting(); }
    ~StreamingVideoFolderTest() override { ConvertManager::resetForTesting(); }
};

} // namespace

TEST_F(StreamingVideoFolderTest, AnswersDifferFromAPlainFolder) {
    ConvertManager::sharedInstance().setConvertList({std::make_shared<ConvertFile>(), std::make_shared<ConvertFile>()});
    struct Case {
        std::int32_t type;
        std::uint32_t count;
        bool canDelete;
    } cases[] = {
        {0, 3, true},
        {1, StreamingVideoFolder::kNoCount, false}, // whatever it holds
        {2, 2, false},                               // the poller's list
    };
    for (const auto& c : cases) {
        auto item = folder(c.type, "", 3);
        EXPECT_EQ(static_cast<std::uint32_t>(item->count()), c.count) << c.type;
        EXPECT_EQ(item->canDelete(), c.canDelete) << c.type;
        EXPECT_EQ(item->name(), "Folder") << c.type;
        EXPECT_TRUE(item->isDirectory());
        EXPECT_FALSE(item->isVideo());
        EXPECT_FALSE(item->canMultiSelect());
        EXPECT_FALSE(item->isFullyDownloaded());
        EXPECT_FALSE(item->hasAccurateSubItemCount());
        EXPECT_TRUE(item->populated());
        EXPECT_FALSE(item->fileStore());
        EXPECT_FALSE(item->getThumbnailImage());
        EXPECT_FALSE(item->getOriginalImage());
        EXPECT_FALSE(item->image());
    }
    // The conversion list counts the poller's list at the time of asking.
    auto conversions = folder(2);
    ConvertManager::sharedInstance().setConvertList({std::make_shared<ConvertFile>()});
    EXPECT_EQ(conversions->count(), 1);
    ConvertManager::sharedInstance().setConvertList({});
    EXPECT_EQ(conversions->count(), 0);

    auto titled = folder(0, "Films");
    EXPECT_EQ(titled->name(), "Films");
}

TEST_F(StreamingVideoFolderTest, ArchiveRoundTrips) {
    auto original = folder(2, "Conversions");
    original->setIdentifier(42);
    auto video = std::make_shared<File>();
    video->setAbsolutePath("/srv/a.mkv");
    original->addVideo(video);
    auto copy = fnd::Coder::unarchiveObject<StreamingVideoFolder>(fnd::Coder::archivedData(original),
                                                                  {"StreamingVideoFolder", "File"});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->identifier(), 42);
    EXPECT_EQ(copy->title(), "Conversions");
    EXPECT_EQ(copy->folderType(), 2);
    EXPECT_FALSE(copy->canDelete());
    ASSERT_EQ(copy->videos().size(), 1u);
    EXPECT_EQ(copy->videos()[0]->absolutePath(), "/srv/a.mkv");
    EXPECT_TRUE(copy->populated());
}

TEST_F(StreamingVideoFolderTest, SpecialEntriesSortFirst) {
    auto root = folder(1), conversions = folder(2), plain = folder(0, "B", 2), other = folder(0, "A", 5);
    struct Case {
        std::shared_ptr<StreamingVideoFolder> receiver, other;
        Ordering special;
    } cases[] = {
        {root, conversions, Ordering::Ascending}, {conversions, root, Ordering::Descending},
        {root, folder(1), Ordering::Same},        {conversions, folder(2), Ordering::Same},
        {root, plain, Ordering::Ascending},       {conversions, plain, Ordering::Ascending},
        {plain, root, Ordering::Descending},      {plain, conversions, Ordering::Descending},
        {plain, other, Ordering::Same},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.receiver->sortStreamingFolder(*c.other), c.special);
        if (c.receiver->folderType() == 0 && c.other->folderType() == 0) continue;
        // Every order makes the same special-entry decision.
        EXPECT_EQ(c.receiver->sortByName(*c.other), c.special);
        EXPECT_EQ(c.receiver->sortByNameReverse(*c.other), c.special);
        EXPECT_EQ(c.receiver->sortByCount(*c.other), c.special);
        EXPECT_EQ(c.receiver->sortByCountReverse(*c.other), c.special);
    }
    // Plain folders: titles, inverted in reverse; counts never ascending.
    EXPECT_EQ(plain->sortByName(*other), Ordering::Descending);
    EXPECT_EQ(plain->sortByNameReverse(*other), Ordering::Ascending);
    EXPECT_EQ(other->sortByCount(*plain), Ordering::Descending);
    EXPECT_EQ(plain->sortByCount(*other), Ordering::Same);
    EXPECT_EQ(plain->sortByCountReverse(*other), Ordering::Descending);
    EXPECT_EQ(other->sortByCountReverse(*plain), Ordering::Same);

    // A list sorted by name in either order puts the conversion list first.
    for (bool reverse : {false, true}) {
        std::vector<std::shared_ptr<StreamingVideoFolder>> list = {plain, other, conversions};
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
            return (reverse ? a->sortByNameReverse(*b) : a->sortByName(*b)) == Ordering::Ascending;
        });
        EXPECT_EQ(list.front(), conversions) << reverse;
    }
}

TEST_F(StreamingVideoFolderTest, CustomSortIndexLivesInTheAccountsState) {
    auto account = addAccount("Mine");
    security().setCurrentAccount(account);
    account->applicationState()->setStreamingCustomSortIndex(4);
    account->applicationState()->setConversionCustomSortIndex(6);
    EXPECT_EQ(folder(1)->customSortIndex(), 4);
    EXPECT_EQ(folder(2)->customSortIndex(), 6);

    auto plain = folder(0);
    EXPECT_EQ(plain->customSortIndex(), 6); // every other type reads the conversion index
    plain->setCustomSortIndex(9);
    EXPECT_EQ(account->applicationState()->conversionCustomSortIndex(), 9);
    folder(1)->setCustomSortIndex(2);
    EXPECT_EQ(account->applicationState()->streamingCustomSortIndex(), 2);

    // Saved with the vault's settings.
    const std::string identifier = account->identifier();
    restart();
    const auto& accounts = security().accounts();
    auto stored = std::find_if(accounts.begin(), accounts.end(), [&](const auto& a) { return a->identifier() == identifier; });
    ASSERT_NE(stored, accounts.end());
    EXPECT_EQ((*stored)->applicationState()->conversionCustomSortIndex(), 9);
    EXPECT_EQ((*stored)->applicationState()->streamingCustomSortIndex(), 2);
}

TEST_F(StreamingVideoFolderTest, DeletingEntries) {
    auto list = folder(0);
    auto a = std::make_shared<File>(), b = std::make_shared<File>(), c = std::make_shared<File>();
    for (const auto& v : {a, b, c})
        list->addVideo(v);
    list->deleteVideo(std::make_shared<File>()); // not listed: nothing
    EXPECT_EQ(list->videos().size(), 3u);
    list->deleteVideo(b); // a server record has no delete of its own: it only leaves the list
    EXPECT_EQ(list->videos(), (File::FileList{a, c}));
    list->deleteVideoAtIndex(0, false);
    EXPECT_EQ(list->videos(), File::FileList{c});
    list->deleteVideoAtIndex(5);
    EXPECT_TRUE(list->doDelete());
    EXPECT_TRUE(list->videos().empty());
}
