#pragma once
// Free and total space of the volume that holds the application's Documents folder, read once
// when the object is made: a caller that wants current figures makes a new one. Figures are 0
// when the volume cannot be examined.

#include <cstdint>

class FileSystem {
public:
    FileSystem();

    std::uint64_t availableBytes() const { return availableBytes_; }
    std::uint64_t totalBytes() const { return totalBytes_; }
    std::uint64_t availableKilobytes() const { return availableBytes_ / 1024; }
    std::uint64_t totalKilobytes() const { return totalBytes_ / 1024; }

private:
    std::uint64_t availableBytes_ = 0;
    std::uint64_t totalBytes_ = 0;
};
