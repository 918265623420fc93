#include "Platform/Foundation/FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace fnd {

namespace {

std::mutex hookLock;
FileHandle::WriteFailureHook& hook() {
    static FileHandle::WriteFailureHook h;
    return h;
}

} // namespace

std::unique_ptr<FileHandle> FileHandle::forWritingAtPath(const std::string& path, FileError* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        FileError::fail(error, errno, "open", path);
        return nullptr;
    }
    return std::unique_ptr<FileHandle>(new FileHandle(fd, path));
}

FileHandle::~FileHandle() { closeFile(); }

bool FileHandle::writeData(std::span<const std::uint8_t> bytes, FileError* error) {
    if (fd_ < 0) return FileError::fail(error, EBADF, "write", path_);
    {
        std::lock_guard lock(hookLock);
        if (hook()) {
            if (const int code = hook()(path_, offset_, bytes.size()); code != 0)
                return FileError::fail(error, code, "write", path_);
        }
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            offset_ += done;
            return FileError::fail(error, errno, "write", path_);
        }
        done += static_cast<std::size_t>(n);
    }
    offset_ += done;
    return true;
}

bool FileHandle::synchronizeFile(FileError* error) {
    if (fd_ < 0) return FileError::fail(error, EBADF, "fsync", path_);
    if (::fsync(fd_) != 0) return FileError::fail(error, errno, "fsync", path_);
    return true;
}

void FileHandle::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FileHandle::setWriteFailureHookForTesting(WriteFailureHook h) {
    std::lock_guard lock(hookLock);
    hook() = std::move(h);
}

} // namespace fnd
