// The iPad detail pane's breadcrumb bar in motion: the trail is replaced by 12 breadcrumbs, then a
// breadcrumb is pushed and popped, each animated and drawn frame by frame (60 a second on the
// clock) at scale 2 on the iPad frame. The peer is a still full-screen redraw of the same screen,
// the figure bench/controls.cpp gives for a screen of controls: a frame of the moving trail should
// cost about as much, well within a 60 Hz frame. The items-per-second figure is frames per second.
#include "External/libraries/HXUI/Widgets/TBAlternatingControl.h"
#include "External/libraries/HXUI/Widgets/TBBreadCrumbNavigationBar.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include "Ratios.h"

#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

struct Scene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TBBreadCrumbNavigationBar> bar;
    std::vector<std::shared_ptr<ui::NavigationItem>> items;

    Scene() {
        fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        ui::Screen::resetForTesting();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->setBackgroundColor(gfx::Color::rgb8(0x0F, 0x12, 0x15));
        window->makeKeyAndVisible();
        bar = std::make_shared<TBBreadCrumbNavigationBar>(gfx::Rect(0, 20, window->bounds().width(), 44));
        bar->setCapitalise(true);
        bar->setLeftAccessoryViews({TBAlternatingControl::withItems({std::string("Folders")})});
        bar->setAccessoryViews({TBAlternatingControl::withItems({std::string("Sort")}),
                                TBAlternatingControl::withItems({std::string("Edit")})});
        window->addSubview(bar);
        for (int i = 0; i < 12; ++i)
            items.push_back(std::make_shared<ui::NavigationItem>("Folder " + std::to_string(i + 1)));
    }
    ~Scene() {
        fnd::RunLoop::resetForTesting();
        fnd::Clock::useRealClock();
    }
};

// Draws the frames of `seconds` of motion; returns how many.
int playFrames(backend::ScreenRenderer& renderer, double seconds) {
    int frames = 0;
    for (double t = 0; t < seconds; t += kFrame) {
        fnd::RunLoop::main().advance(kFrame);
        benchmark::DoNotOptimize(renderer.render());
        ++frames;
    }
    return frames;
}

void BM_BreadcrumbSetPushPop(benchmark::State& state) {
    Scene scene;
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    auto extra = std::make_shared<ui::NavigationItem>("Evening swim");
    std::int64_t frames = 0;
    for (auto _ : state) {
        scene.bar->setItems(scene.items, true);
        frames += playFrames(renderer, 0.5);
        scene.bar->pushNavigationItem(extra, true);
        frames += playFrames(renderer, 0.5);
        scene.bar->popToNavigationItem(scene.items.back(), true);
        frames += playFrames(renderer, 0.25);
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_BreadcrumbSetPushPop)->Unit(benchmark::kMillisecond);

// The same screen standing still, redrawn whole: the full-screen figure the motion is held to.
void BM_BreadcrumbScreenStill(benchmark::State& state) {
    Scene scene;
    scene.bar->setItems(scene.items, false);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // As many full redraws as the motion benchmark draws frames in one iteration.
        for (int i = 0; i < 75; ++i) {
            benchmark::DoNotOptimize(renderer.render());
        }
        frames += 75;
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_BreadcrumbScreenStill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_BreadcrumbSetPushPop", "BM_BreadcrumbScreenStill"}});
}
