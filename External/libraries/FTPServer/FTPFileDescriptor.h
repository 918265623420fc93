#pragma once
// An owned POSIX file descriptor, closed when the owner goes. Sockets, directories opened for
// the *at() calls and the files of transfers all travel in one of these.

#include <unistd.h>
#include <utility>

class FTPFileDescriptor {
public:
    FTPFileDescriptor() = default;
    explicit FTPFileDescriptor(int fd) : fd_(fd) {}
    FTPFileDescriptor(FTPFileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FTPFileDescriptor& operator=(FTPFileDescriptor&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    FTPFileDescriptor(const FTPFileDescriptor&) = delete;
    FTPFileDescriptor& operator=(const FTPFileDescriptor&) = delete;
    ~FTPFileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool isValid() const { return fd_ >= 0; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};
