#pragma once
// The table scroll that bench_table_scroll measures and other benchmarks compare with: a table of
// 20 album rows of 80 points (1600 points of rows: room to scroll 1000) in a window, scrolled by
// 1000 points in `steps` steps with the screen drawn after each step as the display would. The
// rows that come into sight get cells (reused from those that left) and are drawn.
// Header-only.

#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace benchsupport {

class AlbumRows : public ui::TableViewDataSource {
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

// Runs the benchmark's loop, each iteration one scroll (back to the top untimed); the frames drawn.
inline std::int64_t scrollAlbumTable(benchmark::State& state, ui::Window& window, int steps) {
    auto rows = std::make_shared<AlbumRows>();
    auto table = std::make_shared<ui::TableView>(window.bounds());
    table->setRowHeight(80);
    table->setDataSource(rows);
    window.addSubview(table);
    table->reloadData();
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 1; i <= steps; ++i) {
            table->setContentOffset({0, 1000.0 * i / steps});
            benchmark::DoNotOptimize(renderer.render());
        }
        state.PauseTiming();
        table->setContentOffset({0, 0});
        renderer.render();
        state.ResumeTiming();
        frames += steps;
    }
    return frames;
}

} // namespace benchsupport
