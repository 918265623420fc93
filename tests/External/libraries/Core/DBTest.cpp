#include "External/libraries/Core/DB.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"

#include "support/Command.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

class DBTest : public ::testing::Test {
protected:
    void SetUp() override { ApplicationCategories::resetForTesting(); }
    void TearDown() override { ApplicationCategories::resetForTesting(); }

    testsupport::ScopedSandbox sandbox_;
};

TEST_F(DBTest, TheTemplateIsCopiedOnceAndTheCopyIsARealDatabase) {
    const std::string copy = ApplicationCategories::libraryDirectory() + "/browser.db";
    ASSERT_FALSE(fnd::FileManager::fileExists(copy));

    auto db = DB::createFromBundle("browser.db", true);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databasePath(), copy);
    ASSERT_TRUE(db->open());
    ASSERT_TRUE(db->executeUpdate("insert into search_history (searchTerm, date, lastDate) values (?,?,?)",
                                  {fnd::Value("cats"), fnd::Value(1.0), fnd::Value(1.0)}));
    EXPECT_FALSE(db->checkError());
    db->close();

    // The SQLite tool reads the copy and sees the row.
    auto rows = runCommand("sqlite3 " + shellQuote(copy) + " 'select searchTerm from search_history'");
    EXPECT_EQ(rows.status, 0);
    EXPECT_EQ(rows.output, "cats\n");

    // A second use opens the same copy without copying the template over it.
    auto again = DB::createFromBundle("browser.db", true);
    ASSERT_TRUE(again && again->open());
    auto terms = again->executeQuery("select searchTerm from search_history");
    ASSERT_TRUE(terms);
    ASSERT_TRUE(terms->next());
    EXPECT_EQ(terms->stringForColumn("searchTerm"), "cats");

    // Read-only works on the resource itself, which stays untouched.
    auto resource = fnd::Bundle::mainBundle()->pathForResource("browser", "db");
    ASSERT_TRUE(resource);
    EXPECT_EQ(DB::createFromBundle("browser.db", false)->databasePath(), *resource);
    EXPECT_EQ(
        runCommand("sqlite3 " + shellQuote(*resource) + " 'select count(*) from search_history'").output,
        "0\n");

    EXPECT_EQ(DB::createFromBundle("no-such-template.db", true), nullptr);
}

TEST_F(DBTest, LastInsertIDAnswersTheRowJustInserted) {
    auto db = DB::createFromBundle("browser.db", true);
    ASSERT_TRUE(db && db->open());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db->executeUpdate(
            "insert into browser_history (title, url, hits) values (?,?,?)",
            {fnd::Value("page"), fnd::Value("http://127.0.0.1/" + std::to_string(i)), fnd::Value(1)}));
    EXPECT_EQ(db->getLastInsertIDForTable("browser_history"), 3);
    // The row inserted last is not in this table.
    EXPECT_EQ(db->getLastInsertIDForTable("search_history"), -1);
    // A table name cannot reach into the statement.
    EXPECT_EQ(db->getLastInsertIDForTable("browser_history where 1=1; drop table browser_history; --"), -1);
    EXPECT_EQ(db->getLastInsertIDForTable("no_such_table"), -1);
    EXPECT_TRUE(db->checkError());
    EXPECT_TRUE(db->executeUpdate("delete from browser_history where id = ?", {fnd::Value(2)}));
    EXPECT_FALSE(db->checkError());
    auto rows = db->executeQuery("select count(*) as n from browser_history");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn("n"), 2);
}

TEST_F(DBTest, FailedStatementsSetTheErrorFlag) {
    DB db(sandbox_.dir().file("scratch.db"));
    EXPECT_FALSE(db.executeUpdate("create table t (id integer)")); // not open yet
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(db.executeUpdate("create table t (id integer, name text, data blob, at real)"));
    EXPECT_FALSE(db.checkError());
    EXPECT_FALSE(db.executeUpdate("insert into missing values (1)"));
    EXPECT_TRUE(db.checkError());
    EXPECT_FALSE(db.lastErrorMessage().empty());
    EXPECT_FALSE(db.executeUpdate("insert into t (id) values (?)", {})); // placeholder without argument
    EXPECT_TRUE(db.executeUpdate(
        "insert into t values (?,?,?,?)",
        {fnd::Value(7), fnd::Value(), fnd::Value(fnd::Data{0, 1, 2}), fnd::Value(fnd::Date::fromUnix(100))}));
    EXPECT_FALSE(db.checkError());
    auto rows = db.executeQuery("select * from t");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->longLongIntForColumn("id"), 7);
    EXPECT_TRUE(rows->columnIsNull("name"));
    EXPECT_FALSE(rows->stringForColumn("name").has_value());
    EXPECT_EQ(rows->dataForColumn("data"), (fnd::Data{0, 1, 2}));
    EXPECT_EQ(rows->doubleForColumn("at"), 100.0);
    EXPECT_EQ(rows->intForColumn("no_such_column"), 0);
    EXPECT_FALSE(rows->next());
}

} // namespace
