#include "Classes/Import/Browser/BrowserDB.h"
#include "Classes/Import/Browser/BrowserHistoryViewController.h"
#include "Classes/Import/Browser/BrowserSuggestionsViewController.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ListDelegate : BrowserSuggestionsViewControllerDelegate, BrowserHistoryViewControllerDelegate {
    int finished = 0;
    std::vector<std::string> selected;
    void suggestionSearchDidFinish() override { ++finished; }
    void suggestionSearchDidSelect(const BrowserSearchTerm& term) override { selected.push_back(term.term()); }
    void historyViewDidSelect(const std::shared_ptr<BrowserPageItem>& item) override {
        selected.push_back(item->absoluteString());
    }
};

std::vector<std::string> terms(const std::vector<BrowserSearchTerm>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.term());
    return out;
}

TEST(BrowserSuggestionsParse, TheProvidersAnswerIsReadElementByElement) {
    const std::string answer =
        R"(<?xml version="1.0"?><toplevel><CompleteSuggestion><suggestion data="cats &amp; dogs"/></CompleteSuggestion>)"
        R"(<CompleteSuggestion><suggestion data="cat &quot;videos&quot;"/></CompleteSuggestion>)"
        R"(<CompleteSuggestion><suggestion data="catalog"/></CompleteSuggestion></toplevel>)";
    EXPECT_EQ(terms(BrowserSuggestionsViewController::parseSuggestions(answer)),
              (std::vector<std::string>{"cats & dogs", "cat &quot;videos&quot;", "catalog"}));
    EXPECT_TRUE(BrowserSuggestionsViewController::parseSuggestions("<toplevel/>").empty());
    EXPECT_TRUE(BrowserSuggestionsViewController::parseSuggestions("").empty());
}

class BrowserSuggestionsTest : public testsupport::InterfaceTest {
protected:
    BrowserSuggestionsTest() {
        ApplicationCategories::resetForTesting();
        http.server().Get("/complete/search", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string q = req.get_param_value("q");
            {
                std::lock_guard<std::mutex> lock(mutex);
                queries.push_back(q);
            }
            if (q == "slow") slowGate.wait();
            if (q == "hung") hungGate.wait();
            if (q == "huge") {
                std::string body;
                while (body.size() < 3 * 1024 * 1024) body += "<suggestion data=\"huge\"/>";
                res.set_content(body, "text/xml");
                return;
            }
            if (q == "none") {
                res.status = 500;
                return;
            }
            res.set_content("<toplevel><suggestion data=\"" + q + " one\"/><suggestion data=\"" + q +
                                " &amp; two\"/></toplevel>",
                            "text/xml");
        });
        http.start();
        fnd::environment::set("TAMBLOR_INFO_BrowserSearchHost", ("127.0.0.1:" + std::to_string(http.port())));
        fnd::Bundle::resetForTesting();
        db = BrowserDB::makeFromBundle();
        list = std::make_shared<BrowserSuggestionsViewController>();
        list->setBrowserDB(db);
        list->setDelegate(delegate);
    }
    ~BrowserSuggestionsTest() override {
        list.reset();
        http.stop();
        fnd::environment::unset("TAMBLOR_INFO_BrowserSearchHost");
        fnd::Bundle::resetForTesting();
        ApplicationCategories::resetForTesting();
    }
    bool waitForAnswers(int count) {
        return testsupport::turnMainLoopUntil([&] { return delegate->finished >= count; });
    }
    void record(const char* term) {
        BrowserSearchTerm t(term, fnd::Date::now());
        db->addOrUpdateSearchItem(t);
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::HTTPTestServer http;
    testsupport::Gate& slowGate = http.gate();
    testsupport::Gate& hungGate = http.gate();
    std::mutex mutex;
    std::vector<std::string> queries;
    std::shared_ptr<BrowserDB> db;
    std::shared_ptr<ListDelegate> delegate = std::make_shared<ListDelegate>();
    std::shared_ptr<BrowserSuggestionsViewController> list;
};

TEST_F(BrowserSuggestionsTest, SuggestionsAndRecentSearchesFillTheTwoSections) {
    record("cats");
    record("dog");
    record("black cat");
    list->setSearchTerm("cat");
    EXPECT_EQ(terms(list->recentData()), (std::vector<std::string>{"cats", "black cat"}));
    EXPECT_TRUE(list->suggestionData().empty());
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(terms(list->suggestionData()), (std::vector<std::string>{"cat one", "cat & two"}));

    auto table = list->tableView();
    EXPECT_EQ(list->numberOfSectionsInTableView(*table), 2);
    EXPECT_EQ(list->tableViewTitleForHeaderInSection(*table, 0), std::optional<std::string>("Suggestions"));
    EXPECT_EQ(list->tableViewTitleForHeaderInSection(*table, 1), std::optional<std::string>("Recent Searches"));
    EXPECT_EQ(list->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(1, 0))->textLabel()->text(),
              "cat & two");
    list->tableViewDidSelectRowAtIndexPath(*table, ui::IndexPath::forRow(1, 1));
    EXPECT_EQ(delegate->selected, std::vector<std::string>{"black cat"});

    // A failed fetch still brings the recent searches in, without suggestions or their header.
    list->setSearchTerm("none");
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_TRUE(list->suggestionData().empty());
    EXPECT_EQ(list->tableViewTitleForHeaderInSection(*table, 0), std::nullopt);

    // Clearing the text empties both lists and fetches nothing.
    list->setSearchTerm("");
    EXPECT_TRUE(list->recentData().empty());
    EXPECT_FALSE(list->isFetching());
}

TEST_F(BrowserSuggestionsTest, TheQueryIsEscapedWhole) {
    list->setSearchTerm("a&b #c+d");
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(queries, std::vector<std::string>{"a&b #c+d"});
    EXPECT_EQ(BrowserSuggestionsViewController::suggestionURL("a&b #c")->absoluteString(),
              "http://127.0.0.1:" + std::to_string(http.port()) + "/complete/search?output=toolbar&q=a%26b%20%23c");
}

TEST_F(BrowserSuggestionsTest, OnlyTheNewestTextsAnswerIsApplied) {
    list->setSearchTerm("slow");
    testsupport::turnMainLoopUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !queries.empty();
    });
    list->setSearchTerm("fast");
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(terms(list->suggestionData()), (std::vector<std::string>{"fast one", "fast & two"}));
    // The late answer for the older text arrives and is dropped.
    slowGate.open();
    fnd::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(terms(list->suggestionData()), (std::vector<std::string>{"fast one", "fast & two"}));
}

TEST_F(BrowserSuggestionsTest, AHungFetchIsReplacedAndAHugeAnswerIsCut) {
    list->setSearchTerm("hung");
    EXPECT_TRUE(list->isFetching());
    list->setSearchTerm("huge");
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_FALSE(list->isFetching());
    const std::size_t whole = 3 * 1024 * 1024 / std::string("<suggestion data=\"huge\"/>").size();
    EXPECT_GT(list->suggestionData().size(), 0u);
    EXPECT_LT(list->suggestionData().size(), whole / 2);
    hungGate.open();
}

TEST_F(BrowserSuggestionsTest, TheCompletionListShowsVisitedPages) {
    BrowserPageItem page(fnd::URL::parse("http://www.cats.example/"));
    page.setTitle("Cats");
    db->addOrUpdateBrowserPageItem(page);
    auto history = std::make_shared<BrowserHistoryViewController>();
    history->setBrowserDB(db);
    history->setDelegate(delegate);
    history->setSearchTerm("cat");
    auto table = history->tableView();
    ASSERT_EQ(history->tableViewNumberOfRowsInSection(*table, 0), 1);
    auto cell = history->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->textLabel()->text(), "Cats");
    EXPECT_EQ(cell->detailTextLabel()->text(), "http://www.cats.example/");
    history->tableViewDidSelectRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(delegate->selected, std::vector<std::string>{"http://www.cats.example/"});
    history->setSearchTerm("");
    EXPECT_TRUE(history->data().empty());
}

} // namespace
