// Full-screen redraws of a phone screen at scale 2: 40 coloured views, each with a picture and a
// line of text drawn by its own drawRect. "Cached" reuses the views' drawn pictures, as frames do
// while only geometry and colours change; "redisplay" draws every view's text again each frame.
// The items-per-second figure is frames per second.
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class Tile : public ui::View {
public:
    Tile(gfx::Rect frame, std::string text) : ui::View(frame), text_(std::move(text)) {}

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override {
        static auto font = gfx::Font::systemFont(12);
        gfx::Rect line(rect.x() + 4, rect.maxY() - 18, rect.width() - 8, 16);
        gfx::drawText(context, text_, line, *font, gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Left,
                      gfx::Color(1, 1, 1));
    }

private:
    std::string text_;
};

gfx::Image::Ptr picture() {
    auto c = gfx::Context::makeImage(gfx::Size{64, 48}, false, 2);
    gfx::Gradient g = gfx::Gradient::make({gfx::Color(0.9, 0.5, 0.1), gfx::Color(0.1, 0.3, 0.8)});
    c->drawLinearGradient(g, {0, 0}, {64, 48});
    c->setFillColor(gfx::Color(1, 1, 1, 0.8));
    c->fillEllipse(gfx::Rect(20, 12, 24, 24));
    return c->makeImage();
}

struct Scene {
    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<Tile>> tiles;

    Scene() {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->setBackgroundColor(gfx::Color(0.95, 0.95, 0.95));
        window->makeKeyAndVisible();
        auto image = picture();
        // 4 columns × 10 rows over 320 × 480 points.
        for (int i = 0; i < 40; ++i) {
            gfx::Rect f((i % 4) * 80 + 2, (i / 4) * 48 + 2, 76, 44);
            auto tile = std::make_shared<Tile>(f, "Item " + std::to_string(i + 1));
            tile->setBackgroundColor(gfx::Color((i * 37 % 255) / 255.0, (i * 91 % 255) / 255.0, 0.5));
            auto photo = std::make_shared<ui::View>(gfx::Rect(4, 4, 36, 26));
            photo->layer()->setContents(image);
            photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
            photo->setClipsToBounds(true);
            tile->addSubview(photo);
            window->addSubview(tile);
            tiles.push_back(tile);
        }
    }
};

void BM_RedrawScreenCached(benchmark::State& state) {
    Scene scene;
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedrawScreenCached)->Unit(benchmark::kMillisecond);

void BM_RedrawScreenRedisplay(benchmark::State& state) {
    Scene scene;
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    for (auto _ : state) {
        for (const auto& t : scene.tiles)
            t->setNeedsDisplay();
        benchmark::DoNotOptimize(renderer.render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedrawScreenRedisplay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
