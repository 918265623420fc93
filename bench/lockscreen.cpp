// The PIN keypad on the iPad frame at scale 2, on the manual clock, so the keypad's own waits (the
// 0.1 s before the unlock is told, the lamps' green run) cost nothing and what is measured is the
// work done around them:
// - Unlock: the fourth digit typed with a finger, then the clock run past the unlock and the green
//   run, the card turned to the application and its first frame drawn;
// - Lamps: the lamps lighting one by one, blinking red and running green, drawn a sixtieth of a
//   second at a time as the display would;
// - Still: the keypad drawn again unchanged, the full-screen figure controls.cpp gives for a screen
//   of controls.
// The items-per-second figure of the lamps and the still keypad is frames per second; the ratio
// compares the moving lamps with the still screen.
#include "bench/Ratios.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXUI/FlipAnimationViewController.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/InputInjector.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr const char* kPin = "2580";

// Turns the card to the application when the keypad's green run ends, as the lock screen does.
struct Unlocker : SecurityTypeViewControllerDelegate, FlipAnimationViewControllerDelegate {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> application;
    std::shared_ptr<FlipAnimationViewController> flip;
    bool turning = false;

    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override {
        QNSettings::sharedInstance().security()->setCurrentAccount(account);
    }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>&) override {
        auto keypad = window->rootViewController();
        flip = std::make_shared<FlipAnimationViewController>();
        flip->setDelegate(std::weak_ptr<FlipAnimationViewControllerDelegate>(
            std::static_pointer_cast<FlipAnimationViewControllerDelegate>(self.lock())));
        flip->animateFromView(keypad->view(), application->view());
        turning = true;
    }
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}
    void flipAnimationDidFinish(FlipAnimationViewController&) override { turning = false; }

    std::weak_ptr<Unlocker> self;
};

struct Frame {
    Frame() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
        home = std::filesystem::temp_directory_path() / ("tamblor-bench-lockscreen-" + std::to_string(::getpid()));
        fnd::Sandbox::configure(home.string());
        HXThemeManager::defaultManager().loadThemeForIdentifier("chrome", "keypad");
        account = std::make_shared<QNAccount>();
        account->setPin(kPin);
        account->setPinEnabled(true);
        QNSettings::sharedInstance().security()->addAccount(account);
        QNSettings::sharedInstance().security()->setMaxLoginAttempts(0);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }
    ~Frame() {
        window.reset();
        fnd::RunLoop::resetForTesting();
        fnd::Clock::useRealClock();
        QNSettings::resetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::shared_ptr<QNKeypadChromeViewController> showKeypad(const std::shared_ptr<SecurityTypeViewControllerDelegate>& d) {
        auto keypad = std::make_shared<QNKeypadChromeViewController>(0, nullptr, false);
        keypad->setDelegate(d);
        window->setRootViewController(keypad);
        window->layoutIfNeeded();
        return keypad;
    }
    // The centre of the key with that tag, in the window.
    gfx::Point key(const QNKeypadChromeViewController& keypad, int tag) const {
        for (const auto& v : const_cast<QNKeypadChromeViewController&>(keypad).chromeView()->keypadView()->subviews())
            if (v->tag() == tag) return v->convertPointToView({v->bounds().midX(), v->bounds().midY()}, window.get());
        return {};
    }
    void tap(gfx::Point p) {
        injector.touchesDown({p});
        injector.touchesUp();
    }
    void tick() const { fnd::RunLoop::main().advance(kFrame); }

    std::filesystem::path home;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<ui::Window> window;
    backend::InputInjector injector{ui::Screen::mainScreen()};
};

void BM_KeypadUnlockToFlip(benchmark::State& state) {
    Frame frame;
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    auto unlocker = std::make_shared<Unlocker>();
    unlocker->self = unlocker;
    unlocker->window = frame.window;
    unlocker->application = std::make_shared<ui::ViewController>();
    unlocker->application->view()->setBackgroundColor(gfx::Color(0.95, 0.96, 0.97));
    for (auto _ : state) {
        state.PauseTiming();
        auto keypad = frame.showKeypad(unlocker);
        for (int i = 0; i < 3; ++i) frame.tap(frame.key(*keypad, kPin[i] == '0' ? 10 : kPin[i] - '0'));
        fnd::RunLoop::main().advance(0.3);
        renderer.render();
        state.ResumeTiming();

        frame.tap(frame.key(*keypad, kPin[3] == '0' ? 10 : kPin[3] - '0'));
        // The 0.1 s and the green run pass on the clock: only the work in them is timed.
        while (!unlocker->turning) fnd::RunLoop::main().advance(0.05);
        benchmark::DoNotOptimize(renderer.render());

        state.PauseTiming();
        fnd::RunLoop::main().advance(3); // the turn ends
        unlocker->flip.reset();
        frame.window->setRootViewController(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeypadUnlockToFlip)->Unit(benchmark::kMillisecond);

void BM_KeypadLamps(benchmark::State& state) {
    Frame frame;
    auto nobody = std::make_shared<Unlocker>();
    auto keypad = frame.showKeypad(nobody);
    auto leds = keypad->chromeView()->ledsView();
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    int step = 0;
    for (auto _ : state) {
        // 120 frames: four lamps lighting (0.25 s each, 15 frames apart), the red blink
        // (0.6 s), the green run (0.52 s).
        const int phase = step++ % 120;
        if (phase < 60 && phase % 15 == 0) leds->setLedsHighlighted(phase / 15 + 1, true);
        if (phase == 60) leds->showError();
        if (phase == 96) leds->showSuccess({});
        if (phase == 119) {
            leds->reset();
            leds->setLedsHighlighted(0, false);
        }
        frame.tick();
        benchmark::DoNotOptimize(renderer.render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeypadLamps)->Unit(benchmark::kMillisecond);

void BM_KeypadStill(benchmark::State& state) {
    Frame frame;
    auto nobody = std::make_shared<Unlocker>();
    auto keypad = frame.showKeypad(nobody);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    for (auto _ : state) benchmark::DoNotOptimize(renderer.render());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeypadStill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_KeypadLamps", "BM_KeypadStill"}});
}
