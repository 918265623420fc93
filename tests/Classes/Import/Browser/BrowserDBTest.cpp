#include "Classes/Import/Browser/BrowserDB.h"
#include "Classes/Import/Browser/BrowserState.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"

#include "support/Command.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

class BrowserDBTest : public ::testing::Test {
protected:
    BrowserDBTest() {
        ApplicationCategories::resetForTesting();
        db = BrowserDB::makeFromBundle();
    }
    ~BrowserDBTest() override { ApplicationCategories::resetForTesting(); }

    // What the SQLite tool reads from the file.
    std::string sql(const std::string& statement) const {
        auto result = runCommand("sqlite3 " + shellQuote(db->databasePath()) + " " + shellQuote(statement));
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }
    void visit(const std::string& url, const std::string& title) {
        BrowserPageItem item(fnd::URL::parse(url));
        item.setTitle(title);
        db->addOrUpdateBrowserPageItem(item);
    }
    std::vector<std::string> completions(const std::string& text) {
        std::vector<std::string> urls;
        for (const auto& item : db->findItemsByString(text)) urls.push_back(item->absoluteString());
        return urls;
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::ManualClock clock;
    std::shared_ptr<BrowserDB> db;
};

TEST_F(BrowserDBTest, TheTemplateHoldsExactlyTheTwoTables) {
    ASSERT_TRUE(db);
    EXPECT_EQ(sql(".schema"),
              "CREATE TABLE browser_history (id INTEGER PRIMARY KEY, title TEXT, iconPath TEXT, entryDate REAL, "
              "lastAccessDate REAL, hits INTEGER, url TEXT);\n"
              "CREATE TABLE search_history (id INTEGER PRIMARY KEY, searchTerm TEXT, date REAL, lastDate REAL);\n");
    EXPECT_EQ(db->lastAccessedPageItem(), nullptr);
}

TEST_F(BrowserDBTest, ASecondVisitCountsAHitAndKeepsTheFirstDate) {
    const double first = fnd::Date::now().unixSeconds();
    visit("http://example.org/a", "First");
    clock.advance(60);
    visit("http://example.org/a", "Second");
    clock.advance(1);
    visit("http://example.org/a/", "Slash"); // another address: another row

    EXPECT_EQ(sql("select id, title, iconPath, hits, entryDate = " + std::to_string(first) +
                  ", lastAccessDate - entryDate, url from browser_history order by id"),
              "1|Second||2|1|60.0|http://example.org/a\n"
              "2|Slash||1|0|0.0|http://example.org/a/\n");
    // The insert leaves the unused icon path NULL, the update an empty text.
    EXPECT_EQ(sql("select iconPath is null from browser_history order by id"), "0\n1\n");

    auto last = db->lastAccessedPageItem();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->absoluteString(), "http://example.org/a/");
    auto found = db->findItemByURL(*fnd::URL::parse("http://example.org/a"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->identifier(), 1);
    EXPECT_EQ(found->hits(), 2);
    EXPECT_DOUBLE_EQ(found->entryDate().unixSeconds(), first);
    EXPECT_DOUBLE_EQ(found->lastAccessDate().unixSeconds(), first + 60);
}

TEST_F(BrowserDBTest, CompletionMatchesPlainAndWwwAddressesNewestFirst) {
    visit("http://cat.example/", "1");
    clock.advance(1);
    visit("https://cat.example/secure", "2");
    clock.advance(1);
    visit("http://www.cats.example/", "3");
    clock.advance(1);
    visit("http://dog.example/cat", "4");
    clock.advance(1);
    visit("http://CAT.example/upper", "5");

    EXPECT_EQ(completions("cat"), (std::vector<std::string>{"http://CAT.example/upper", "http://www.cats.example/",
                                                            "http://cat.example/"}));
    EXPECT_TRUE(completions("xyz").empty());

    for (int i = 0; i < 60; ++i) {
        clock.advance(1);
        visit("http://many.example/" + std::to_string(i), "n");
    }
    auto many = completions("many");
    ASSERT_EQ(many.size(), 50u);
    EXPECT_EQ(many.front(), "http://many.example/59");
}

TEST_F(BrowserDBTest, SearchTermsAreKeptAsTypedUnlessTheSameTermExists) {
    for (const char* typed : {"cats", "cat", "cats", "a b&c"}) {
        BrowserSearchTerm term(typed, fnd::Date::now());
        db->addOrUpdateSearchItem(term);
        clock.advance(1);
    }
    EXPECT_EQ(sql("select id, searchTerm, date = lastDate from search_history"), "1|cats|1\n2|cat|1\n3|a b&c|1\n");

    std::vector<std::string> found;
    for (const auto& term : db->findSearchItemsByString("at")) found.push_back(term.term());
    EXPECT_EQ(found, (std::vector<std::string>{"cats", "cat"}));
}

TEST(BrowserStateTest, VisitingAfterGoingBackCutsTheForwardList) {
    BrowserState state;
    EXPECT_EQ(state.currentItem(), nullptr);
    EXPECT_FALSE(state.canGoBack());
    EXPECT_FALSE(state.canGoForward());
    auto page = [](const char* url) { return std::make_shared<BrowserPageItem>(fnd::URL::parse(url)); };
    for (const char* url : {"http://a/", "http://b/", "http://c/"}) state.addToHistory(page(url));
    EXPECT_EQ(state.historyForward(), nullptr);
    EXPECT_EQ(state.historyIndex(), 2);
    EXPECT_EQ(state.historyBack()->absoluteString(), "http://b/");
    EXPECT_EQ(state.historyBack()->absoluteString(), "http://a/");
    EXPECT_EQ(state.historyBack(), nullptr);
    EXPECT_EQ(state.historyIndex(), 0);
    EXPECT_TRUE(state.canGoForward());
    state.addToHistory(page("http://d/"));

    std::vector<std::string> list;
    for (const auto& item : state.history()) list.push_back(item->absoluteString());
    EXPECT_EQ(list, (std::vector<std::string>{"http://a/", "http://d/"}));
    EXPECT_EQ(state.currentItem()->absoluteString(), "http://d/");
    EXPECT_FALSE(state.canGoForward());
}

TEST(BrowserPageItemTest, TheKeyedFormCarriesTitleAddressAndEditingFlag) {
    BrowserPageItem item(fnd::URL::parse("http://example.org/x?y=1"));
    item.setTitle("X");
    item.setDisableEditing(true);
    item.setHits(4);
    auto data = fnd::Coder::archivedData(fnd::ArchiveValue(std::make_shared<BrowserPageItem>(item)));
    auto back = fnd::Coder::unarchiveObject<BrowserPageItem>(data, {"BrowserPageItem"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->absoluteString(), "http://example.org/x?y=1");
    EXPECT_EQ(back->title(), "X");
    EXPECT_TRUE(back->disableEditing());
    EXPECT_EQ(back->hits(), 0);
}

} // namespace
