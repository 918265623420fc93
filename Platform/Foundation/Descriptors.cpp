#include "Platform/Foundation/Descriptors.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace fnd::descriptors {

int writeAll(int fd, std::span<const std::uint8_t> bytes, std::size_t* written) {
    std::size_t done = 0;
    int code = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            code = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
    return code;
}

int readAllAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into, std::size_t& got) {
    got = 0;
    while (got < into.size()) {
        const ssize_t n = ::pread(fd, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break; // the file's end
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int copyInKernel(int from, loff_t* offset, int to, std::size_t length, std::size_t& copied) {
    constexpr std::size_t kMostPerCall = std::size_t(1) << 30;
    copied = 0;
    while (copied < length) {
        const ssize_t n = ::copy_file_range(from, offset, to, nullptr, std::min(length - copied, kMostPerCall), 0);
        if (n > 0) {
            copied += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) return 0; // the source's end
        if (errno == EINTR) continue;
        return errno;
    }
    return 0;
}

bool cannotCopyInKernel(int code) {
    return code == EXDEV || code == ENOSYS || code == EINVAL || code == EOPNOTSUPP;
}

} // namespace fnd::descriptors
