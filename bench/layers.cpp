// Dragging the top of three layers of the iPhone frame (320 x 480 points at scale 2) right by 240
// points and back in 60 steps, a finger move and a full screen drawn per step: the layer under it
// follows at six tenths and clears, the lowest stays covered. The peer is bench/table_scroll.cpp's
// scroll of a 20-row table by 60 drawn steps on the same screen: a drag should cost no more per
// frame, far within a 60 Hz frame. The items-per-second figure is frames per second.
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/Window.h"
#include "tests/support/Finger.h"

#include "Ratios.h"
#include "TableScroll.h"

#include <string>

namespace {

constexpr int kSteps = 60;

// A screen of labelled rows, as a folder list shows.
class RowsScreen : public ui::ViewController {
public:
    explicit RowsScreen(std::string title) { setTitle(std::move(title)); }
    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::rgb8(0x0F, 0x12, 0x15));
        for (int i = 0; i < 8; ++i) {
            auto label = std::make_shared<ui::Label>(ui::Rect{15, 64.0 + 52 * i, 290, 52});
            label->setText(title() + " " + std::to_string(i + 1));
            label->setTextColor(gfx::Color::whiteColor());
            label->setBackgroundColor(gfx::Color::rgb8(0x1B, 0x20, 0x26));
            view()->addSubview(label);
        }
    }
};

struct Scene {
    std::shared_ptr<ui::Window> window;
    LayeredNavigationController::Ptr container;

    Scene() {
        fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        ui::Screen::resetForTesting();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }
    void buildLayers() {
        container = LayeredNavigationController::make(std::make_shared<RowsScreen>("Library"),
                                                      [](const LayeredNavigationItem::Ptr& item) {
                                                          item->setHasChrome(true);
                                                          item->setNextItemDistance(0);
                                                          item->setWidth(320);
                                                      },
                                                      nullptr);
        window->setRootViewController(container);
        container->view()->setFrame(window->bounds());
        container->pushViewController(std::make_shared<RowsScreen>("Travel"), false);
        container->pushViewController(std::make_shared<RowsScreen>("Lisbon"), false);
        fnd::RunLoop::main().advance(1);
        window->layoutIfNeeded();
    }
    ~Scene() {
        fnd::RunLoop::resetForTesting();
        fnd::Clock::useRealClock();
    }
};

void BM_LayeredDrag(benchmark::State& state) {
    Scene scene;
    scene.buildLayers();
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    testsupport::Finger finger(scene.window);
    std::int64_t frames = 0;
    for (auto _ : state) {
        finger.down({40, 300});
        for (int i = 1; i <= kSteps; ++i) {
            // Out to 240 and back to 0.
            const double x = i <= kSteps / 2 ? 240.0 * i / (kSteps / 2) : 240.0 * (kSteps - i) / (kSteps / 2);
            fnd::RunLoop::main().advance(1.0 / 60);
            finger.move({40 + x, 300});
            scene.window->layoutIfNeeded();
            benchmark::DoNotOptimize(renderer.render());
        }
        state.PauseTiming();
        finger.cancel();
        fnd::RunLoop::main().advance(1);
        renderer.render();
        state.ResumeTiming();
        frames += kSteps;
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_LayeredDrag)->Unit(benchmark::kMillisecond);

// The table scroll of bench/table_scroll.cpp on the same screen.
void BM_LayeredPeerTableScroll(benchmark::State& state) {
    Scene scene;
    state.SetItemsProcessed(benchsupport::scrollAlbumTable(state, *scene.window, kSteps));
}
BENCHMARK(BM_LayeredPeerTableScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_LayeredDrag", "BM_LayeredPeerTableScroll"}});
}
