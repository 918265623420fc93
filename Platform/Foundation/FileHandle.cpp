#include "Platform/Foundation/FileHandle.h"

#include "Platform/Foundation/Descriptors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fnd {

namespace {

std::mutex hookLock;
FileHandle::WriteFailureHook& hook() {
    static FileHandle::WriteFailureHook h;
    return h;
}

// The errno the test hook fails this write with; 0 to write.
int hookedFailure(const std::string& path, std::uint64_t offset, std::size_t length) {
    std::lock_guard lock(hookLock);
    return hook() ? hook()(path, offset, length) : 0;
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
    if (const int code = hookedFailure(path_, offset_, bytes.size()); code != 0)
        return FileError::fail(error, code, "write", path_);
    std::size_t done = 0;
    const int code = descriptors::writeAll(fd_, bytes, &done);
    offset_ += done;
    return code == 0 || FileError::fail(error, code, "write", path_);
}

FileHandle::Transfer FileHandle::appendFromFile(int source, std::uint64_t offset, std::size_t length, FileError* error) {
    Transfer transfer;
    if (fd_ < 0) {
        transfer.written = false;
        FileError::fail(error, EBADF, "write", path_);
        return transfer;
    }
    // The piece the source holds now: nothing to write at its end, and the hook sees the length
    // that would be written.
    struct stat info {};
    if (::fstat(source, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        length = size > offset ? static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset)) : 0;
        if (length == 0) return transfer;
    }
    if (const int code = hookedFailure(path_, offset_, length); code != 0) {
        transfer.count = length; // what the read would have given
        transfer.written = false;
        FileError::fail(error, code, "write", path_);
        return transfer;
    }
    loff_t from = static_cast<loff_t>(offset);
    const int copyError = descriptors::copyInKernel(source, &from, fd_, length, transfer.count);
    offset_ += transfer.count;
    // Whole, or the source's end. Otherwise a pair of file systems that cannot copy in the kernel,
    // or a failure: the rest goes through memory, where a failed read and a failed write tell
    // themselves apart.
    if (copyError == 0) return transfer;
    std::vector<std::uint8_t> buffer(length - transfer.count);
    std::size_t got = 0;
    if (const int readError = descriptors::readAllAt(source, std::uint64_t(from), buffer, got)) {
        transfer.readError = readError;
        return transfer;
    }
    std::size_t done = 0;
    const int code = descriptors::writeAll(fd_, {buffer.data(), got}, &done);
    offset_ += done;
    transfer.count += got;
    if (code != 0) {
        transfer.written = false;
        FileError::fail(error, code, "write", path_);
    }
    return transfer;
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
