#pragma once
// Memory for many objects made together on one thread and mostly let go together, such as the
// items of a long folder listing. They are placed one after another in blocks of 16 KiB instead
// of each being asked of malloc, which for objects of a few hundred bytes takes its slow path (a
// locked arena, bins to search, neighbours to merge) both ways. A block goes back when every
// object in it is gone and its thread has moved on to another block; one object kept long keeps
// its whole block.
//
// Objects are let go on any thread. Meant for std::allocate_shared, which asks for one object
// (with its counts) at a time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace blockmemory {

inline constexpr std::size_t kBlockBytes = 16 * 1024;

// Where the calling thread places its next objects.
void* take(std::size_t bytes);
// Lets go of the object at `p`, which take() gave.
void give(void* p) noexcept;

} // namespace blockmemory

template <class T> class BlockAllocator {
public:
    using value_type = T;

    BlockAllocator() = default;
    template <class U> BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        // A block holds many; larger requests are not what these blocks are for.
        static_assert(sizeof(T) <= blockmemory::kBlockBytes / 8);
        if (count != 1) throw std::bad_array_new_length();
        return static_cast<T*>(blockmemory::take(sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { blockmemory::give(p); }

    template <class U> bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};
