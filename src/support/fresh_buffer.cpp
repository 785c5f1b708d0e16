#include "support/fresh_buffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lumora {
namespace {

constexpr std::size_t huge_page = std::size_t{1} << 21;
constexpr std::size_t cache_line = 64;

// bytes rounded up to a whole number of units; 0 when that does not fit in a size.
std::size_t rounded_up(std::size_t bytes, std::size_t unit) {
    const std::size_t units = bytes / unit + (bytes % unit == 0 ? 0 : 1);
    return units > SIZE_MAX / unit ? 0 : units * unit;
}

// Blocks of whole huge pages given back, kept for the next buffer of the same size, so that a
// map filled again (or a plot composed again) reuses pages that are already there: the heap
// gives such large blocks back to the system at once. The four given back last are kept, and
// none larger than 16 MB, so what is kept stays small however the plot's size changes.
class kept_blocks {
  public:
    static constexpr std::size_t largest_kept = std::size_t{16} << 20;

    void* take(std::size_t size) {
        const std::lock_guard lock(mutex_);
        for (std::size_t k = 0; k < count_; ++k) {
            if (blocks_[k].size == size) {
                void* const block = blocks_[k].block;
                blocks_[k] = blocks_[--count_];
                return block;
            }
        }
        return nullptr;
    }

    // Keeps the block when it is small enough, putting out the one kept longest when all
    // places are taken. Returns the block to free: the one given, the one put out, or none.
    void* keep(void* block, std::size_t size) {
        if (size > largest_kept) {
            return block;
        }
        const std::lock_guard lock(mutex_);
        void* put_out = nullptr;
        if (count_ == blocks_.size()) {
            put_out = blocks_.front().block;
            std::shift_left(blocks_.begin(), blocks_.end(), 1);
            --count_;
        }
        blocks_[count_++] = {block, size};
        return put_out;
    }

  private:
    struct kept_block {
        void* block = nullptr;
        std::size_t size = 0;
    };
    std::mutex mutex_;
    std::array<kept_block, 4> blocks_{};
    std::size_t count_ = 0;
};

// Nothing to destroy, so a buffer freed while the program ends still finds the list usable.
static_assert(std::is_trivially_destructible_v<kept_blocks>);

kept_blocks& kept() {
    static kept_blocks blocks;
    return blocks;
}

}  // namespace

fresh_memory::fresh_memory(std::size_t bytes) : block_(allocate(bytes)) {}

fresh_memory::block fresh_memory::allocate(std::size_t bytes) {
    const bool huge = bytes >= huge_page / 4;
    const std::size_t alignment = huge ? huge_page : cache_line;
    const std::size_t size = rounded_up(bytes == 0 ? 1 : bytes, alignment);
    // No object can be larger than the largest difference of two pointers.
    if (size == 0 || size > static_cast<std::size_t>(PTRDIFF_MAX)) {
        throw std::bad_alloc();
    }
    if (huge) {
        if (void* const reused = kept().take(size)) {
            return block(reused, release{size});
        }
    }
    block allocated(std::aligned_alloc(alignment, size), release{huge ? size : 0});
    if (!allocated) {
        throw std::bad_alloc();
    }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (huge) {
        // Only advice: without huge pages the memory serves as well, page by page.
        static_cast<void>(madvise(allocated.get(), size, MADV_HUGEPAGE));
    }
#endif
    return allocated;
}

void fresh_memory::release::operator()(void* block) const {
    if (huge_size > 0) {
        block = kept().keep(block, huge_size);
    }
    std::free(block);  // aligned_alloc's memory
}

}  // namespace lumora
