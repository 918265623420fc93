// The iPad side bar: laying out its lists with 50 library and 50 iCloud root folders (the share of
// the free height, the lists' frames and their reloads), and the side-bar toggle drawn frame by
// frame on the 1024 x 768 landscape screen at scale 2 (the detail pane sliding over the side bar).
// Compare the frames per second with bench_controls' full-screen figures; the layout should stay
// well under 5 ms.
#include "Classes/Frame/iPad/SideBarButton.h"
#include "Classes/Frame/iPad/SideBarFoldersViewController.h"
#include "Classes/Frame/iPad/SidebarSettingsView.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class Folders : public SideBarFolderViewControllerDelegate {
public:
    explicit Folders(std::uint32_t n) : n_(n) {}
    std::uint32_t numberOfRowsForSideBarFolder(SideBarFoldersViewController&) override { return n_; }
    std::optional<std::string> titleForIndex(std::uint32_t row, SideBarFoldersViewController&) override {
        return "Folder " + std::to_string(row + 1);
    }
    std::int32_t folderStatusForIndex(std::uint32_t, SideBarFoldersViewController&) override { return 0; }
    void selectedIndex(std::uint32_t, SideBarFoldersViewController&) override {}

private:
    std::uint32_t n_;
};

struct SideBar {
    std::vector<std::shared_ptr<Folders>> sources;
    std::vector<std::shared_ptr<SideBarFoldersViewController>> lists;
    std::shared_ptr<iPadMasterView> view;

    SideBar() {
        std::vector<ui::View::Ptr> views;
        for (int tag : {1, 2}) {
            auto source = std::make_shared<Folders>(50);
            auto list = std::make_shared<SideBarFoldersViewController>();
            list->setFolderDelegate(source);
            list->view()->setTag(tag);
            auto header = std::make_shared<SideBarButton>();
            header->setTitle(tag == 1 ? "Library" : "iCloud");
            views.push_back(header);
            views.push_back(list->view());
            sources.push_back(source);
            lists.push_back(list);
        }
        auto footer = std::make_shared<SidebarSettingsView>(gfx::Rect(0, 0, 500, 60));
        footer->setTag(iPadMasterView::kFooterTag);
        views.push_back(footer);
        view = std::make_shared<iPadMasterView>(views);
        view->setFrame(gfx::Rect(0, 20, 285, 748));
        view->setBackgroundColor(gfx::Color(0.09, 0.11, 0.13));
    }
};

void BM_SideBarLayout(benchmark::State& state) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    SideBar bar;
    for (auto _ : state) {
        bar.view->setNeedsLayout();
        bar.view->layoutIfNeeded();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SideBarLayout)->Unit(benchmark::kMillisecond);

// The landscape screen: a root view turned a quarter as the platform turns it, the side bar at
// the left and a detail pane of 40 captions that slides from beside it to the full width.
void BM_SideBarToggleFrames(benchmark::State& state) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 1024, 768));
    root->setTransform(ui::ViewController::rotationTransform(ui::InterfaceOrientation::LandscapeLeft));
    root->setCenter({384, 512});
    window->addSubview(root);
    SideBar bar;
    root->addSubview(bar.view);
    auto detail = std::make_shared<ui::View>(gfx::Rect(285, 20, 739, 748));
    detail->setBackgroundColor(gfx::Color(0.95, 0.96, 0.97));
    for (int i = 0; i < 40; ++i) {
        auto label = std::make_shared<ui::Label>(gfx::Rect(20 + (i % 4) * 170, 80 + (i / 4) * 60, 160, 20));
        label->setText("Photo " + std::to_string(i + 1));
        detail->addSubview(label);
    }
    root->addSubview(detail);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    // 0.25 s at 60 frames per second: 15 steps there and 15 back.
    int frame = 0;
    for (auto _ : state) {
        const int step = frame++ % 30;
        const double t = step < 15 ? step / 15.0 : (30 - step) / 15.0;
        const double x = 285 * (1 - t);
        detail->setFrame(gfx::Rect(x, 20, 1024 - x, 748));
        benchmark::DoNotOptimize(renderer.render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SideBarToggleFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
