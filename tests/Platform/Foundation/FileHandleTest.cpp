// Appending pieces of another file: inside the kernel where it can, through memory where it
// cannot, with failed reads and failed writes told apart.
#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/FileManager.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class FileHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kSourceSize; ++i) bytes.push_back(std::uint8_t((i * 7919) >> 5));
        ASSERT_TRUE(fnd::FileManager::writeData(dir.file("source"), bytes, false));
        source = ::open(dir.file("source").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(source, 0);
    }
    void TearDown() override {
        fnd::FileHandle::setWriteFailureHookForTesting({});
        if (source >= 0) ::close(source);
    }
    fnd::Data contents(const std::string& name) { return fnd::FileManager::contentsAtPath(dir.file(name)).value_or(fnd::Data{}); }

    static constexpr std::size_t kSourceSize = 300000;
    testsupport::TempDir dir;
    fnd::Data bytes;
    int source = -1;
};

TEST_F(FileHandleTest, PiecesOfAFileAppendInOrderUntilItsEnd) {
    auto handle = fnd::FileHandle::forWritingAtPath(dir.file("copy"));
    ASSERT_TRUE(handle);
    const struct {
        std::uint64_t offset;
        std::size_t length;
        std::size_t count;
    } pieces[] = {
        {0, 131072, 131072},
        {131072, 100, 100},
        {131172, 131072, 131072},
        {262244, 131072, kSourceSize - 262244}, // the end comes first
        {kSourceSize, 131072, 0},
        {kSourceSize + 10, 16, 0},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.offset);
        fnd::FileError error;
        const auto transfer = handle->appendFromFile(source, piece.offset, piece.length, &error);
        EXPECT_EQ(transfer.count, piece.count);
        EXPECT_EQ(transfer.readError, 0);
        EXPECT_TRUE(transfer.written);
    }
    EXPECT_EQ(handle->offsetInFile(), kSourceSize);
    EXPECT_EQ(::lseek(source, 0, SEEK_CUR), 0) << "the source's own position is left alone";
    handle->closeFile();
    EXPECT_EQ(contents("copy"), bytes);
}

TEST_F(FileHandleTest, FailuresSayWhetherTheReadOrTheWriteFailed) {
    // The test hook: nothing is written, the count is what the source has for the piece.
    auto handle = fnd::FileHandle::forWritingAtPath(dir.file("hooked"));
    ASSERT_TRUE(handle);
    std::vector<std::pair<std::uint64_t, std::size_t>> asked; // the file's length so far, the length asked
    fnd::FileHandle::setWriteFailureHookForTesting([&asked](const std::string&, std::uint64_t at, std::size_t length) {
        asked.emplace_back(at, length);
        return ENOSPC;
    });
    fnd::FileError error;
    auto transfer = handle->appendFromFile(source, kSourceSize - 1000, 131072, &error);
    EXPECT_EQ(transfer.count, 1000u);
    EXPECT_FALSE(transfer.written);
    EXPECT_EQ(error.code, ENOSPC);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair<std::uint64_t, std::size_t>{0, 1000})) << "the length that would be written";
    EXPECT_EQ(handle->offsetInFile(), 0u);
    transfer = handle->appendFromFile(source, kSourceSize, 131072, &error);
    EXPECT_EQ(transfer.count, 0u);
    EXPECT_TRUE(transfer.written) << "nothing to write at the end";
    EXPECT_EQ(asked.size(), 1u);
    fnd::FileHandle::setWriteFailureHookForTesting({});

    // A device that is full: the kernel copy refuses it, the write through memory reports it.
    auto full = fnd::FileHandle::forWritingAtPath("/dev/full");
    ASSERT_TRUE(full);
    error = {};
    transfer = full->appendFromFile(source, 0, 4096, &error);
    EXPECT_EQ(transfer.count, 4096u);
    EXPECT_FALSE(transfer.written);
    EXPECT_EQ(error.code, ENOSPC);

    // A source that cannot be read at an offset.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    error = {};
    transfer = handle->appendFromFile(pipe[0], 0, 4096, &error);
    EXPECT_EQ(transfer.readError, ESPIPE);
    EXPECT_EQ(transfer.count, 0u);
    EXPECT_TRUE(transfer.written);
    ::close(pipe[0]);
    ::close(pipe[1]);
    handle->closeFile();
    EXPECT_TRUE(contents("hooked").empty());
}

} // namespace
