// The help slides and the break-open view on the iPad frame at scale 2, drawn frame by frame as the
// display would, on the manual clock advanced a sixtieth of a second per frame:
// - Swipe: ten slides paged through one after the other (the texts cross-fading, the animated
//   page turning its frames while in view);
// - BreakOpen: a break-open view opening and closing over a list (0.4 s each way);
// - Still: the full screen of slides drawn again unchanged, the same figure controls.cpp gives
//   for a full screen of controls.
// The items-per-second figure is frames per second; the ratios compare each motion with the still
// screen.
#include "bench/Ratios.h"
#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr double kFrame = 1.0 / 60;

gfx::Image::Ptr picture(double hue) {
    auto c = gfx::Context::makeImage(gfx::Size{420, 270}, false, 2);
    gfx::Gradient g = gfx::Gradient::make({gfx::Color(0.1, hue, 0.3), gfx::Color(0.1, 0.2, 0.7)});
    c->drawLinearGradient(g, {0, 0}, {420, 270});
    c->setFillColor(gfx::Color(1, 1, 1, 0.8));
    c->fillEllipse(gfx::Rect(160, 80, 100, 100));
    return c->makeImage();
}

struct Frame {
    Frame() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->setBackgroundColor(gfx::Color(0.95, 0.96, 0.97));
        window->makeKeyAndVisible();
    }
    ~Frame() {
        window.reset();
        fnd::RunLoop::resetForTesting();
        fnd::Clock::useRealClock();
    }
    void tick() const { fnd::RunLoop::main().advance(kFrame); }

    std::shared_ptr<ui::Window> window;
};

std::shared_ptr<InfoSlideView> slides(const std::shared_ptr<ui::Window>& window) {
    auto view = std::make_shared<InfoSlideView>(window->bounds());
    view->setBackgroundColor(gfx::Color(0.06, 0.07, 0.08));
    view->setTextColor(gfx::Color::whiteColor());
    view->setHeaderTextFont(gfx::Font::boldSystemFont(20));
    view->setContentPadding({200, 80, 200, 80});
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        if (i == 2) {
            auto page = std::make_shared<InfoSlidePageView>(gfx::Rect(), std::vector<std::string>{}, "Frames", "Slide 3",
                                                            0, false);
            page->setImages({picture(0.2), picture(0.5), picture(0.8)});
            page->setAnimationFrameTime(0.25f);
            view->addPage(page);
            continue;
        }
        view->addPage(InfoSlidePageView::pageWithImage(picture(0.1 * i), "The paragraph of slide " + n + ", long enough to wrap onto a second line.",
                                                       "Slide " + n, std::any(), false));
    }
    window->addSubview(view);
    view->layoutIfNeeded();
    return view;
}

void BM_SlidesSwipe(benchmark::State& state) {
    Frame frame;
    auto view = slides(frame.window);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    const double W = view->bounds().width();
    int step = 0;
    for (auto _ : state) {
        // 30 frames a page, back to the first after the tenth.
        const double x = std::fmod(step++ * W / 30, W * 9);
        view->scrollView()->setContentOffset({x, 0});
        frame.tick();
        benchmark::DoNotOptimize(renderer.render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlidesSwipe)->Unit(benchmark::kMillisecond);

void BM_SlidesStill(benchmark::State& state) {
    Frame frame;
    auto view = slides(frame.window);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    for (auto _ : state) benchmark::DoNotOptimize(renderer.render());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlidesStill)->Unit(benchmark::kMillisecond);

void BM_BreakOpen(benchmark::State& state) {
    Frame frame;
    auto root = std::make_shared<ui::View>(frame.window->bounds());
    for (int i = 0; i < 20; ++i) {
        auto row = std::make_shared<ui::Label>(gfx::Rect(0, i * 51, root->bounds().width(), 50));
        row->setText("Album " + std::to_string(i + 1));
        row->setBackgroundColor(gfx::Color::whiteColor());
        root->addSubview(row);
    }
    frame.window->addSubview(root);
    auto content = std::make_shared<ui::View>(gfx::Rect(0, 0, root->bounds().width(), 200));
    content->setBackgroundColor(gfx::Color(0.1, 0.12, 0.14));
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    std::shared_ptr<HXBreakViewController> open;
    int step = 0;
    for (auto _ : state) {
        // 24 frames opening, 24 closing (0.4 s each at 60 frames a second).
        const int phase = step++ % 48;
        if (phase == 0) {
            open = HXBreakViewController::breakView();
            open->setShowsNotch(true);
            open->setShadowsEnabled(true);
            open->openFolder(content, {200, 306}, root, nullptr, nullptr, nullptr, 2);
        } else if (phase == 24) {
            open->close();
        }
        frame.tick();
        benchmark::DoNotOptimize(renderer.render());
    }
    if (open) open->close();
    frame.tick();
    fnd::RunLoop::main().advance(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BreakOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"BM_SlidesSwipe", "BM_SlidesStill"}, {"BM_BreakOpen", "BM_SlidesStill"}});
}
