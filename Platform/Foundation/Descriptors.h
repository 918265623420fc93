#pragma once
// Plain descriptor work the file classes share: reads and writes that retry until everything is
// done, and copies between two open files inside the kernel.

#include <cstddef>
#include <cstdint>
#include <span>
#include <sys/types.h>

namespace fnd::descriptors {

// Writes all of `bytes` at the descriptor's position, retrying interrupted writes: 0, or the errno
// of the failed write. `written`, when given, counts what reached the file either way.
int writeAll(int fd, std::span<const std::uint8_t> bytes, std::size_t* written = nullptr);

// Reads into all of `into` from `offset` on, retrying interrupted and short reads; stops early at
// the file's end. 0, or the errno of the failed read. `got` counts what was read either way.
int readAllAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into, std::size_t& got);

// Copies up to `length` bytes of `from` to `to`'s position inside the kernel, reading at `*offset`
// (advanced) or, with no offset, at `from`'s own position; stops early at the source's end.
// `copied` counts what was copied. The answer is 0, or the errno that stopped the copy: see
// cannotCopyInKernel() for the ones that only mean "copy the rest through memory".
int copyInKernel(int from, loff_t* offset, int to, std::size_t length, std::size_t& copied);
// Whether an error of copyInKernel() means the two files cannot be copied between in the kernel.
bool cannotCopyInKernel(int code);

} // namespace fnd::descriptors
