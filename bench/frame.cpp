// The application's frame on the iPhone at scale 2, on the manual clock, so the waits the screens
// build in (the 0.1 s before the unlock is told, the keypad's green run, the flip's turn) cost
// nothing and what is measured is the work around them:
// - UnlockSameAccount: the last PIN digit typed, the unlock, the flip run to its end and the
//   main interface's first frame drawn, for the account that locked (its interface is kept); the
//   account is picked on the lock screen's chooser and its first digits typed beforehand, and a
//   run in which the PIN does not unlock that account fails rather than times nothing;
// - UnlockOtherAccount: the same for another account (a new interface is built and restored);
// - LaunchToLock: the delegate made, the application launched and the lock screen's first frame
//   drawn.
// The aims are under 50 ms for an unlock and under 0.5 s for a launch.
#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Keypads/Login/LoginViewController.h"
#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"
#include "Classes/Model/AutoLockManager.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "bench/Ratios.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Vault {
    Vault() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
        // No messaging service: the usage events are dropped at once.
        ::setenv("TAMBLOR_INFO_RMServiceHost", "127.0.0.1:9", 1);
        home = std::filesystem::temp_directory_path() / ("tamblor-bench-frame-" + std::to_string(::getpid()));
        fnd::Sandbox::configure(home.string());
        auto& security = *QNSettings::sharedInstance().security();
        for (auto [name, pin] : {std::pair{"Ann", "2580"}, std::pair{"Bea", "1357"}}) {
            auto account = std::make_shared<QNAccount>();
            account->setName(name);
            account->setPin(std::string(pin));
            account->setPinEnabled(true);
            security.addAccount(account);
        }
        security.accounts().back()->setAccountType(QNAccount::AccountTypeRestricted);
        security.setMaxLoginAttempts(0);
    }
    ~Vault() {
        quit();
        fnd::RunLoop::resetForTesting();
        fnd::Clock::useRealClock();
        QNSettings::resetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    void launch() {
        delegate = std::make_shared<OstrelAppDelegate>();
        ui::Application::sharedApplication().setDelegate(delegate);
        ui::Application::sharedApplication().launch();
    }
    void quit() {
        if (!delegate) return;
        ui::Application::sharedApplication().setDelegate(std::weak_ptr<ui::ApplicationDelegate>());
        delegate->window()->setHidden(true);
        delegate.reset();
        fnd::RunLoop::main().runPending();
        AutoLockManager::resetForTesting();
        ui::Application::resetForTesting();
    }
    void run(double seconds) const { fnd::RunLoop::main().advance(seconds); }
    // On the account chooser (more than one account shows there), the account's picture tapped;
    // false when the chooser does not offer it.
    bool choose(const std::string& name) const {
        const auto& login = delegate->loginViewController();
        if (login->keypadViewController()) return true; // the keypad already asks
        if (!login->loginView()) return false;
        for (const auto& avatar : login->loginView()->accountButtons())
            if (avatar->account() && avatar->account()->name() == name) {
                login->loginViewDidSelectAvatar(*avatar);
                return true;
            }
        return false;
    }
    // False when no keypad takes the digits.
    bool type(const std::string& digits) const {
        auto entry = std::dynamic_pointer_cast<QNSecurityTypeViewController>(
            delegate->loginViewController()->keypadViewController());
        if (!entry) return false;
        for (char c : digits) entry->keyEntered(std::string(1, c));
        return true;
    }
    // The main interface in the window, for the account given, and no keypad left.
    bool unlockedAs(const std::string& name) const {
        const auto* security = QNSettings::sharedInstance().security().get();
        const auto account = security ? security->currentAccount() : nullptr;
        const auto& main = delegate->currentApplicationController();
        return !delegate->isShowingKeypad() && account && account->name() == name && main &&
               main->isViewLoaded() && main->view()->window() && !main->view()->isHidden();
    }
    // Until the lock has gone: the unlock's wait, the green run and the turn pass on the clock.
    void runUntilUnlocked() const {
        for (int i = 0; i < 200 && delegate->isShowingKeypad(); ++i) run(0.05);
    }

    std::filesystem::path home;
    std::shared_ptr<OstrelAppDelegate> delegate;
};

void unlockLoop(benchmark::State& state, bool sameAccount) {
    Vault vault;
    vault.launch();
    vault.run(1);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    const std::pair<std::string, std::string> accounts[] = {{"Ann", "2580"}, {"Bea", "1357"}};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto& [name, pin] = accounts[sameAccount ? 0 : turn++ % 2];
        if (!vault.delegate->isShowingKeypad()) vault.delegate->accountShouldLock(false);
        vault.run(1);
        if (!vault.delegate->isShowingKeypad() || !vault.choose(name))
            return state.SkipWithError(("the lock screen does not offer " + name).c_str());
        vault.run(0.5);
        if (!vault.type(pin.substr(0, 3))) return state.SkipWithError("no PIN keypad came up");
        vault.run(0.5);
        renderer.render();
        state.ResumeTiming();

        vault.type(pin.substr(3));
        vault.runUntilUnlocked();
        benchmark::DoNotOptimize(renderer.render());

        state.PauseTiming();
        if (!vault.unlockedAs(name)) return state.SkipWithError(("the PIN did not unlock " + name).c_str());
        state.ResumeTiming();
    }
}

void BM_UnlockSameAccount(benchmark::State& state) { unlockLoop(state, true); }
BENCHMARK(BM_UnlockSameAccount)->Unit(benchmark::kMillisecond);

void BM_UnlockOtherAccount(benchmark::State& state) { unlockLoop(state, false); }
BENCHMARK(BM_UnlockOtherAccount)->Unit(benchmark::kMillisecond);

void BM_LaunchToLock(benchmark::State& state) {
    Vault vault;
    for (auto _ : state) {
        vault.launch();
        vault.run(0.05); // the entry screen fades in over the clock
        backend::ScreenRenderer renderer(ui::Screen::mainScreen());
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        vault.quit();
        HXThemeManager::resetForTesting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToLock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_UnlockOtherAccount", "BM_UnlockSameAccount"}});
}
