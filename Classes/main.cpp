// The tamblor application: creates the device's sandbox under the data root and runs until
// interrupted.
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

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

    fnd::RunLoop::main().run();

    finished = true;
    pthread_kill(watcher.native_handle(), SIGTERM); // wakes the watcher if no signal came
    watcher.join();
    std::printf("tamblor: stopped\n");
    return 0;
}
