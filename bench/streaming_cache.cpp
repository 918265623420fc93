// Showing a server folder of 10,000 videos with what the streaming cache remembers: the folder's
// rows loaded from the account's cache database into the cache's map, then every listed item
// filled from its record. The peer runs the same SELECT through the sqlite3 C API into plain
// structs and fills plain items from a hash map; the aim is within 1.2× of it.
#include "BenchVault.h"
#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/Pellomar/PellomarData/TBDB.h"
#include "External/libraries/MediaItems/File.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRows = 10000;
const std::string kFolder = "/srv/films";

std::string itemPath(int i) { return kFolder + "/video " + std::to_string(i) + ".mkv"; }

class Fixture {
public:
    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
    benchsupport::ScratchSandbox scratch{"streaming-cache-bench"};
    std::shared_ptr<TBAccount> account = std::make_shared<TBAccount>();
    std::vector<std::shared_ptr<File>> listed; // the server's listing of the folder

private:
    Fixture() {
        account->createDatabase();
        TBDB db(account->fullDatabasePath());
        db.open();
        db.executeUpdate("begin");
        for (int i = 0; i < kRows; ++i) {
            File file;
            file.setAbsolutePath(itemPath(i));
            file.setName("video " + std::to_string(i));
            file.setWatched(i % 2);
            file.setDuration(600 + i);
            file.setLastPosition(i % 7 ? 0 : 30);
            file.setDate(fnd::Date::fromUnix(1.7e9 + i));
            file.setTotalBytes(1'000'000u + i);
            file.setVideoSize({1280, 720});
            db.addFile(file);
        }
        db.executeUpdate("commit");
        db.close();
        FileCacheManager::sharedInstance().loadDatabaseForAccount(account);
        for (int i = 0; i < kRows; ++i) {
            auto item = std::make_shared<File>();
            item->setAbsolutePath(itemPath(i));
            listed.push_back(std::move(item));
        }
    }
};

void BM_FolderLoadAndPopulate_cache(benchmark::State& state) {
    auto& fixture = Fixture::shared();
    auto& cache = FileCacheManager::sharedInstance();
    std::size_t filled = 0;
    for (auto _ : state) {
        cache.loadFilesForPath(kFolder);
        filled = 0;
        for (const auto& item : fixture.listed) {
            item->setPopulated(false);
            filled += cache.populateFileData(*item);
        }
        cache.clearFilesForPath(kFolder);
    }
    if (filled != std::size_t(kRows)) state.SkipWithError("not every item filled");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FolderLoadAndPopulate_cache)->Unit(benchmark::kMillisecond);

// The peer: the same statement, rows read by column index into structs, items filled from them.
struct Row {
    int id = 0, watched = 0, type = 0, width = 0, height = 0;
    std::string path, title;
    std::optional<std::string> localPath;
    double duration = 0, lastPosition = 0, date = 0;
    long long bytes = 0;
};
struct Item {
    std::string path;
    bool populated = false;
    int watched = 0, width = 0, height = 0;
    double duration = 0, lastPosition = 0, date = 0;
};

void BM_FolderLoadAndPopulate_sqlite(benchmark::State& state) {
    auto& fixture = Fixture::shared();
    sqlite3* db = nullptr;
    sqlite3_open(fixture.account->fullDatabasePath().c_str(), &db);
    std::vector<Item> items(kRows);
    for (int i = 0; i < kRows; ++i)
        items[std::size_t(i)].path = itemPath(i);
    std::size_t filled = 0;
    for (auto _ : state) {
        std::unordered_map<std::string, Row> rows;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "select rowid,* from file where path like ? || '%' and type = ?", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, kFolder.c_str(), int(kFolder.size()), SQLITE_STATIC);
        sqlite3_bind_int(statement, 2, 0);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            row.id = sqlite3_column_int(statement, 1);
            row.path = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            if (auto* title = sqlite3_column_text(statement, 3)) row.title = reinterpret_cast<const char*>(title);
            row.watched = sqlite3_column_int(statement, 4);
            row.duration = sqlite3_column_double(statement, 5);
            row.lastPosition = sqlite3_column_double(statement, 6);
            row.date = sqlite3_column_double(statement, 7);
            row.type = sqlite3_column_int(statement, 8);
            if (auto* local = sqlite3_column_text(statement, 9)) row.localPath = reinterpret_cast<const char*>(local);
            row.bytes = sqlite3_column_int64(statement, 10);
            row.width = sqlite3_column_int(statement, 11);
            row.height = sqlite3_column_int(statement, 12);
            rows.emplace(row.path, std::move(row));
        }
        sqlite3_finalize(statement);
        filled = 0;
        for (auto& item : items) {
            auto found = rows.find(item.path);
            if (found == rows.end()) continue;
            const Row& row = found->second;
            item.populated = true;
            item.watched = row.watched;
            if (item.lastPosition == 0) item.lastPosition = row.lastPosition;
            item.date = row.date;
            if (item.duration == 0) item.duration = row.duration;
            item.width = row.width;
            item.height = row.height;
            ++filled;
        }
    }
    sqlite3_close(db);
    if (filled != std::size_t(kRows)) state.SkipWithError("not every item filled");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FolderLoadAndPopulate_sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"BM_FolderLoadAndPopulate_cache", "BM_FolderLoadAndPopulate_sqlite"}});
}
