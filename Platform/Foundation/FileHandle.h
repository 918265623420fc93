#pragma once
// A file opened for writing, for callers that stream data into it in pieces. Every failed write
// reaches the caller with its errno (a full device answers ENOSPC); nothing is buffered, so what
// the call answered is what the file holds. Pieces of another open file are appended inside the
// kernel where the two file systems allow it, so a large copy never passes through our memory.
//
// One thread at a time per handle. The failure hook lets a test play a device that fills up.

#include "Platform/Foundation/FileError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace fnd {

class FileHandle {
public:
    // Called before each write with the path and the file's length so far (and the length asked
    // to be appended): an errno to fail the write with, or 0 to write.
    using WriteFailureHook = std::function<int(const std::string& path, std::uint64_t offset, std::size_t length)>;

    // An empty file at the path (replacing a file there), open for writing; null when it cannot be
    // made.
    static std::unique_ptr<FileHandle> forWritingAtPath(const std::string& path, FileError* error = nullptr);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // What appending a piece of another file did.
    struct Transfer {
        std::size_t count = 0; // bytes taken from the source: 0 at its end
        int readError = 0;     // errno of a failed read of the source
        bool written = true;   // false when the write failed (the error says why)
    };

    // Appends all the bytes, or answers false with the error (part of them may have been written).
    bool writeData(std::span<const std::uint8_t> bytes, FileError* error = nullptr);
    // Appends up to `length` bytes of the open file `source` from `offset` (the source's own file
    // position is left alone); at the end of a plain file nothing is written. A failed write still
    // counts the bytes the source had for it, and sets `error`; a failed read sets readError, and
    // part of the piece may have been appended.
    Transfer appendFromFile(int source, std::uint64_t offset, std::size_t length, FileError* error = nullptr);
    std::uint64_t offsetInFile() const { return offset_; }
    // Flushes to the device; false when it reports an error.
    bool synchronizeFile(FileError* error = nullptr);
    void closeFile();

    static void setWriteFailureHookForTesting(WriteFailureHook hook);

private:
    FileHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::string path_;
    std::uint64_t offset_ = 0;
};

} // namespace fnd
