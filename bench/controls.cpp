// Full-screen redraws at scale 2 of a phone screen made of controls: 40 cells, each an image view
// showing a picture and a label with a line of text, over a window. "Cached" reuses the labels'
// drawn text, as frames do while only geometry and colours change; "relabel" changes every
// label's text each frame, so all of them lay out and draw their text again. The items-per-second
// figure is frames per second.
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

gfx::Image::Ptr picture() {
    auto c = gfx::Context::makeImage(gfx::Size{64, 48}, false, 2);
    gfx::Gradient g = gfx::Gradient::make({gfx::Color(0.2, 0.6, 0.3), gfx::Color(0.1, 0.2, 0.7)});
    c->drawLinearGradient(g, {0, 0}, {64, 48});
    c->setFillColor(gfx::Color(1, 1, 1, 0.8));
    c->fillEllipse(gfx::Rect(20, 12, 24, 24));
    return c->makeImage();
}

struct Scene {
    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<ui::Label>> labels;

    Scene() {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->setBackgroundColor(gfx::Color(0.95, 0.95, 0.95));
        window->makeKeyAndVisible();
        auto image = picture();
        // 4 columns × 10 rows over 320 × 480 points: a picture above a caption in each cell.
        for (int i = 0; i < 40; ++i) {
            double x = (i % 4) * 80 + 2, y = (i / 4) * 48 + 2;
            auto photo = std::make_shared<ui::ImageView>(image);
            photo->setFrame(gfx::Rect(x, y, 76, 28));
            photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
            photo->setClipsToBounds(true);
            auto label = std::make_shared<ui::Label>(gfx::Rect(x, y + 28, 76, 16));
            label->setFont(gfx::Font::systemFont(12));
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setText("Item " + std::to_string(i + 1));
            window->addSubview(photo);
            window->addSubview(label);
            labels.push_back(label);
        }
    }
};

void BM_ControlsScreenCached(benchmark::State& state) {
    Scene scene;
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlsScreenCached)->Unit(benchmark::kMillisecond);

void BM_ControlsScreenRelabel(benchmark::State& state) {
    Scene scene;
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < scene.labels.size(); ++i)
            scene.labels[i]->setText("Item " + std::to_string(i + 1) + (frame % 2 ? "" : " "));
        benchmark::DoNotOptimize(renderer.render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlsScreenRelabel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
