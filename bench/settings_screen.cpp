// A settings screen of 60 rows against the plain table of table_scroll.cpp: pushing it onto a
// navigation stack until its first frame is drawn (aim: within one 60 Hz frame, 16.7 ms), and
// scrolling it 1000 points in 60 steps, drawing after each step (aim: well above 60 frames per
// second; the items-per-second figure is frames per second). The plain table scrolls the same
// distance with a cell per row from a reuse queue; the settings rows keep their own cells.
#include "Ratios.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 60;
constexpr int kSteps = 60;

// Sixty rows in six sections, of the kinds settings screens use most.
class SixtyRows : public SettingsViewController {
public:
    void setup() override {} // no first-field focus: the measure is the drawing
    void loadSections() override {
        Sections sections;
        for (int s = 0; s < kRows / 10; ++s) {
            auto section = std::make_shared<SettingsGUISection>("Section " + std::to_string(s + 1));
            for (int r = 0; r < 10; ++r) {
                const std::string title = "Row " + std::to_string(s * 10 + r + 1);
                switch (r % 4) {
                case 0: section->addItem(std::make_shared<SettingsGUIItemSwitch>(title, r % 8 == 0)); break;
                case 1:
                    section->addItem(std::make_shared<SettingsGUIItemList>(
                        title, SettingsGUIItemList::Items{SettingsListItem::itemWithTitle("Off", 0),
                                                          SettingsListItem::itemWithTitle("On", 1)}));
                    break;
                case 2: section->addItem(std::make_shared<SettingsGUIItemDescription>(title, std::string("Value"))); break;
                default: section->addItem(std::make_shared<SettingsGUIItemTextField>(title, "text")); break;
                }
            }
            sections.push_back(section);
        }
        setSections(std::move(sections));
    }
};

class PlainRows : public ui::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t,
                                                                      const ui::IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
        cell->textLabel()->setText("Row " + std::to_string(ip.row + 1));
        cell->detailTextLabel()->setText("Value");
        return cell;
    }
};

struct Stage {
    Stage() : window(std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds())), renderer(ui::Screen::mainScreen()) {
        window->makeKeyAndVisible();
        nav = ui::NavigationController::withRootViewController(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        renderer.render();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    backend::ScreenRenderer renderer;
};

void BM_SettingsFirstFrame(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        auto screen = std::make_shared<SixtyRows>();
        stage.nav->pushViewController(screen, false);
        benchmark::DoNotOptimize(stage.renderer.render());
        state.PauseTiming();
        stage.nav->popViewControllerAnimated(false);
        stage.renderer.render();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsFirstFrame)->Unit(benchmark::kMillisecond);

template <class Scroll> void scrollFrames(benchmark::State& state, ui::TableView& table, Stage& stage) {
    for (auto _ : state) {
        for (int i = 1; i <= kSteps; ++i) {
            table.setContentOffset({0, 1000.0 * i / kSteps});
            benchmark::DoNotOptimize(stage.renderer.render());
        }
        state.PauseTiming();
        table.setContentOffset({0, 0});
        stage.renderer.render();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_SettingsScroll(benchmark::State& state) {
    Stage stage;
    auto screen = std::make_shared<SixtyRows>();
    stage.nav->pushViewController(screen, false);
    stage.renderer.render();
    scrollFrames<SixtyRows>(state, *screen->tableView(), stage);
}
BENCHMARK(BM_SettingsScroll)->Unit(benchmark::kMillisecond);

void BM_PlainTableScroll(benchmark::State& state) {
    Stage stage;
    auto rows = std::make_shared<PlainRows>();
    auto table = std::make_shared<ui::TableView>(stage.window->bounds(), ui::TableViewStyle::Grouped);
    table->setDataSource(rows);
    stage.window->addSubview(table);
    table->reloadData();
    stage.renderer.render();
    scrollFrames<PlainRows>(state, *table, stage);
}
BENCHMARK(BM_PlainTableScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_SettingsScroll", "BM_PlainTableScroll"}});
}
