// The tamblor application: creates the device's sandbox under the data root, shows the device's
// screen (in an SDL window when there is a display, else as a PNG under the sandbox's tmp/ that is
// rewritten whenever the screen changes) and runs until interrupted or the window is closed.
#include "Platform/Backend/Headless.h"
#include "Platform/Backend/SDLBackend.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Stands in for the application's frame until that exists: the name on a dark ground.
class PlaceholderView : public ui::View {
public:
    PlaceholderView() {
        setBackgroundColor(gfx::Color(0.11, 0.12, 0.14));
        setContentMode(ui::ViewContentMode::Redraw);
    }

protected:
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override {
        auto font = gfx::Font::boldSystemFont(28);
        if (!font) return;
        gfx::Size size = gfx::measureText("Tamblor", *font);
        gfx::Rect line(rect.x(), rect.midY() - size.height / 2, rect.width(), size.height);
        gfx::drawText(context, "Tamblor", line, *font, gfx::LineBreakMode::Clip, gfx::TextAlignment::Center,
                      gfx::Color(0.92, 0.93, 0.95));
    }
};

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv) {
    std::string home = fnd::Sandbox::defaultRoot();
    std::string icloud; // empty: <home>/iCloud
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--home" && i + 1 < argc)
            home = argv[++i];
        else if (arg == "--icloud" && i + 1 < argc)
            icloud = argv[++i];
        else if (arg == "--device" && i + 1 < argc) {
            auto idiom = fnd::Device::idiomNamed(argv[++i]);
            if (!idiom) {
                std::fprintf(stderr, "tamblor: --device takes iphone or ipad, not %s\n", argv[i]);
                return 2;
            }
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(*idiom));
        }
    }
    if (!fnd::Sandbox::configure(home, icloud)) {
        std::fprintf(stderr, "tamblor: cannot create the sandbox under %s\n", home.c_str());
        return 1;
    }

    // SIGINT and SIGTERM are blocked before any thread starts, so every thread inherits the mask
    // and only the watcher below receives them; it stops the main loop from outside any signal
    // handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        int received = 0;
        sigwait(&signals, &received);
        if (!finished) fnd::RunLoop::main().stop();
    });

    ui::Application& app = ui::Application::sharedApplication();
    app.setOpensURLsExternally(true);
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->setBackgroundColor(gfx::Color::black());
    auto root = std::make_shared<ui::ViewController>();
    auto placeholder = std::make_shared<PlaceholderView>();
    placeholder->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    root->setView(placeholder);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    app.launch();

    backend::SDLBackend sdl;
    std::unique_ptr<backend::Headless> headless;
    std::shared_ptr<fnd::Timer> screenWriter;
    if (!(hasDisplay() && sdl.start("Tamblor"))) {
        headless = std::make_unique<backend::Headless>();
        std::string png = fnd::Sandbox::tmpDirectory() + "/screen.png";
        if (headless->writePNG(png)) std::printf("tamblor: no display; the screen is in %s\n", png.c_str());
        screenWriter = fnd::Timer::scheduled(fnd::RunLoop::main(), 0.1, true, [&headless, png](fnd::Timer&) {
            headless->writePNGIfChanged(png);
        });
    }

    fnd::RunLoop::main().run();

    if (screenWriter) screenWriter->invalidate();
    app.terminate();
    sdl.stop();
    finished = true;
    pthread_kill(watcher.native_handle(), SIGTERM); // wakes the watcher if no signal came
    watcher.join();
    std::printf("tamblor: stopped\n");
    return 0;
}
