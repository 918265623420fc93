#include "Classes/Model/QNAccountMediaHistory.h"

#include "Classes/Model/Video.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"

#include "Classes/support/VaultFixture.h"

#include <thread>

namespace {

class QNAccountMediaHistoryTest : public testsupport::VaultFixture {
protected:
    std::shared_ptr<QNAccountMediaHistory> list(const std::string& type) const {
        auto history = std::make_shared<QNAccountMediaHistory>();
        history->setHistoryType(type);
        history->setFileSystem(fileSystem);
        return history;
    }
    std::shared_ptr<Video> video(const std::string& path) const {
        fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(libraryPath(path)),
                                          true);
        fnd::FileManager::writeData(libraryPath(path), std::string_view("movie"), false);
        return std::make_shared<Video>(path, library, cache);
    }
    static std::vector<std::string> paths(const QNAccountMediaHistory& history) {
        std::vector<std::string> result;
        for (const auto& entry : history.files())
            result.push_back(entry->relativePath());
        return result;
    }
    std::string stored(const std::string& type) const {
        auto data = fnd::FileManager::contentsAtPath(libraryPath("history-" + type + ".plist"));
        return data ? std::string(data->begin(), data->end()) : std::string("<none>");
    }
};

TEST_F(QNAccountMediaHistoryTest, KeepsTheNewest25AndReadsThemBackWithTheAccountsStores) {
    auto history = list("local");
    history->load();
    for (int i = 1; i <= 26; ++i)
        history->addToHistory(video("Movies/v" + std::to_string(i) + ".mp4"));
    ASSERT_EQ(history->files().size(), 25u);
    EXPECT_EQ(paths(*history).front(), "Movies/v2.mp4") << "the first one went";
    EXPECT_EQ(paths(*history).back(), "Movies/v26.mp4");
    EXPECT_EQ(history->historyPath(), libraryPath("history-local.plist"));

    auto again = list("local");
    again->load();
    EXPECT_EQ(paths(*again), paths(*history));
    auto first = std::dynamic_pointer_cast<Video>(again->files().front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileStore(), fileSystem->libraryFileStore());
    EXPECT_EQ(first->cacheStore(), fileSystem->cacheFileStore());
    EXPECT_TRUE(again->hasLoaded());
}

TEST_F(QNAccountMediaHistoryTest, ReplayingMovesTheEntryToTheEndAndKeepsTheListedObject) {
    auto history = list("local");
    history->load();
    auto a = video("M/a.mp4"), b = video("M/b.mp4"), c = video("M/c.mp4");
    for (const auto& v : {a, b, c})
        history->addToHistory(v);
    auto replay = std::make_shared<Video>("M/a.mp4", library, cache); // another object, same file
    history->addToHistory(replay);
    EXPECT_EQ(paths(*history), (std::vector<std::string>{"M/b.mp4", "M/c.mp4", "M/a.mp4"}));
    EXPECT_EQ(history->files().back(), a) << "the listed entry moves, the new object is not kept";

    // The same path in another store is another item.
    auto otherStore = std::make_shared<Video>("M/a.mp4", cache, cache);
    history->addToHistory(otherStore);
    EXPECT_EQ(history->files().size(), 4u);

    // Streamed files compare by path, and never with vault items.
    auto streamed = std::make_shared<File>();
    streamed->setParentRelativePath("M/");
    streamed->setFilename("b.mp4");
    auto streaming = list("streaming");
    streaming->load();
    streaming->addToHistory(streamed);
    streaming->addToHistory(b);
    EXPECT_EQ(streaming->files().size(), 2u);
}

TEST_F(QNAccountMediaHistoryTest, DeletingAListedVideoDropsItsEntryAndRewritesTheList) {
    auto history = list("local");
    history->load();
    auto kept = video("Movies/kept.mp4"), gone = video("Movies/gone.mp4"),
         unlisted = video("Movies/other.mp4");
    history->addToHistory(kept);
    history->addToHistory(gone);

    ASSERT_TRUE(gone->doDelete());
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(paths(*history), std::vector<std::string>{"Movies/kept.mp4"});
    auto reread = list("local");
    reread->load();
    EXPECT_EQ(paths(*reread), std::vector<std::string>{"Movies/kept.mp4"});

    const std::string before = stored("local");
    fnd::FileManager::removeItem(libraryPath("history-local.plist"));
    ASSERT_TRUE(unlisted->doDelete());
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("history-local.plist"))) << "nothing saved";
    EXPECT_NE(before, "<none>");
}

TEST_F(QNAccountMediaHistoryTest, DeletionsFromAnotherThreadDoNotRaceTheMainThreadsAdditions) {
    auto history = list("local");
    history->load();
    std::vector<std::shared_ptr<Video>> videos;
    for (int i = 0; i < 40; ++i)
        videos.push_back(video("M/v" + std::to_string(i) + ".mp4"));
    std::thread deleter([&] {
        for (int round = 0; round < 20; ++round)
            for (const auto& v : videos)
                history->deletedMediaFile(*v);
    });
    for (int round = 0; round < 20; ++round)
        for (const auto& v : videos)
            history->addToHistory(v);
    deleter.join();
    for (const auto& v : videos)
        history->deletedMediaFile(*v);
    EXPECT_TRUE(history->files().empty());
}

TEST_F(QNAccountMediaHistoryTest, TheCloudListLivesInTheKeyValueStoreAndWritesNoFile) {
    auto history = list("cloud");
    history->load();
    EXPECT_TRUE(history->files().empty());
    history->addToHistory(video("M/c.mp4"));
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("history-cloud.plist")));
    auto data = fnd::UbiquitousKeyValueStore::defaultStore().dataForKey("iCloudHistory");
    ASSERT_TRUE(data);
    auto root = fnd::Coder::unarchive(*data, QNAccountMediaHistory::entryClasses());
    ASSERT_TRUE(root && root->array());
    EXPECT_EQ(root->count(), 1u);

    auto again = list("cloud");
    again->load();
    EXPECT_EQ(paths(*again), std::vector<std::string>{"M/c.mp4"});
}

TEST_F(QNAccountMediaHistoryTest, ClearWritesAnEmptyListAndASecondLoadKeepsWhatIsInMemory) {
    auto history = list("streaming");
    history->load();
    history->addToHistory(video("M/s.mp4"));
    history->clear();
    auto reread = list("streaming");
    reread->load();
    EXPECT_TRUE(reread->files().empty());
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("history-streaming.plist")));

    history->addToHistory(video("M/t.mp4"));
    auto writer = list("streaming");
    writer->setHasLoaded(true);
    writer->save(); // an empty list saved by another object
    history->load();
    EXPECT_EQ(paths(*history), std::vector<std::string>{"M/t.mp4"}) << "not read again";

    // Unreadable storage reads as an empty list.
    fnd::FileManager::writeData(libraryPath("history-local.plist"), std::string_view("not an archive"),
                                false);
    auto broken = list("local");
    broken->load();
    EXPECT_TRUE(broken->files().empty());
    EXPECT_TRUE(broken->hasLoaded());
}

TEST_F(QNAccountMediaHistoryTest, InsideAnArchiveOnlyTheTypeIsKept) {
    auto history = list("local");
    history->load();
    history->addToHistory(video("M/a.mp4"));
    const fnd::Data data = fnd::Coder::archivedData(std::shared_ptr<QNAccountMediaHistory>(history));
    auto decoded = fnd::Coder::unarchiveObject<QNAccountMediaHistory>(data, {"QNAccountMediaHistory"});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->historyType(), "local");
    EXPECT_TRUE(decoded->files().empty());
    EXPECT_FALSE(decoded->hasLoaded());
    auto plist = fnd::Value::fromPlistData(data);
    ASSERT_TRUE(plist && plist->dictionary());
    const fnd::Value& record = plist->dictionary()->at("$root");
    ASSERT_TRUE(record.dictionary());
    std::vector<std::string> keys;
    for (const auto& [key, value] : *record.dictionary())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"$class", "historyType"}));

    // Decoded lists still follow deletions once loaded.
    decoded->setFileSystem(fileSystem);
    decoded->load();
    ASSERT_EQ(decoded->files().size(), 1u);
    auto listed = std::dynamic_pointer_cast<Video>(decoded->files().front());
    ASSERT_TRUE(listed && listed->doDelete());
    EXPECT_TRUE(decoded->files().empty());
}

} // namespace
