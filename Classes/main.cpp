// The tamblor application: creates the device's sandbox under the data root and runs until
// interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::filesystem::path defaultHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tamblor";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/tamblor";
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path home = defaultHome();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--home" && i + 1 < argc) home = argv[++i];
    }
    for (const char* dir : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
        std::filesystem::create_directories(home / dir);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    int received = 0;
    sigwait(&signals, &received);
    std::printf("tamblor: stopped\n");
    return 0;
}
