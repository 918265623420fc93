#include "External/libraries/MediaItems/FileServerSide.h"

#include <atomic>

namespace {

// Constant-initialised, so installing from another library's static initialiser finds it ready.
constinit std::atomic<FileServerSide*> installedSide{nullptr};

} // namespace

FileServerSide* FileServerSide::installed() {
    return installedSide.load(std::memory_order_acquire);
}

void FileServerSide::install(FileServerSide& side) {
    installedSide.store(&side, std::memory_order_release);
}
