// Scrolling a table of 20 rows by 1000 points in 60 steps, drawing the screen after each step as
// the display would: the rows that come into sight get cells (reused from those that left) and
// are drawn. The items-per-second figure is frames per second.
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class Rows : public ui::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t,
                                                                      const ui::IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
        cell->textLabel()->setText("Album " + std::to_string(ip.row + 1));
        cell->detailTextLabel()->setText(std::to_string(ip.row * 7 + 3) + " photos");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

void BM_TableScroll(benchmark::State& state) {
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<ui::TableView>(window->bounds());
    table->setRowHeight(80); // 1600 points of rows: room to scroll 1000
    table->setDataSource(rows);
    window->addSubview(table);
    table->reloadData();
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    constexpr int kSteps = 60;
    for (auto _ : state) {
        for (int i = 1; i <= kSteps; ++i) {
            table->setContentOffset({0, 1000.0 * i / kSteps});
            benchmark::DoNotOptimize(renderer.render());
        }
        state.PauseTiming();
        table->setContentOffset({0, 0});
        renderer.render();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_TableScroll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
