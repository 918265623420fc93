// Scrolling a table of 20 rows by 1000 points in 60 steps, drawing the screen after each step as
// the display would: the rows that come into sight get cells (reused from those that left) and
// are drawn. The items-per-second figure is frames per second.
#include "TableScroll.h"

#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TableScroll(benchmark::State& state) {
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    state.SetItemsProcessed(benchsupport::scrollAlbumTable(state, *window, 60));
}
BENCHMARK(BM_TableScroll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
