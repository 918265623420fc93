#include "External/Pellomar/PellomarData/BlockAllocator.h"

namespace blockmemory {

namespace {

// A block is aligned to its size, so an object finds its block from its own address. Its
// count of users starts at a bias that stands for the thread still placing objects in it: objects
// let go meanwhile can never bring it to zero. When the thread moves on, it takes the bias back
// less the objects it placed, and whoever brings the count to zero frees the block.
struct alignas(kBlockBytes) Block {
    static constexpr std::int64_t kPlacing = std::int64_t(1) << 40;

    std::atomic<std::int64_t> users{kPlacing};
    std::size_t used = 0;
    std::int64_t placed = 0;
    alignas(std::max_align_t) std::byte bytes[kBlockBytes - 2 * alignof(std::max_align_t)];

    static Block& of(void* p) {
        return *reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) &
                                         ~std::uintptr_t(kBlockBytes - 1));
    }
    void release(std::int64_t count) {
        if (users.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
    }
};
static_assert(sizeof(Block) == kBlockBytes);

// The block the thread is placing objects in; left when it is full or the thread ends.
class Placing {
public:
    ~Placing() { leave(); }

    void* take(std::size_t bytes) {
        bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        if (!block_ || block_->used + bytes > sizeof block_->bytes) {
            leave();
            block_ = new Block;
        }
        void* p = block_->bytes + block_->used;
        block_->used += bytes;
        ++block_->placed;
        return p;
    }

private:
    void leave() {
        if (!block_) return;
        block_->release(Block::kPlacing - block_->placed);
        block_ = nullptr;
    }

    Block* block_ = nullptr;
};

thread_local Placing placing;

} // namespace

void* take(std::size_t bytes) {
    return placing.take(bytes);
}

void give(void* p) noexcept {
    Block::of(p).release(1);
}

} // namespace blockmemory
