#include "presentation/fresh_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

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

#if defined(__linux__) && defined(MADV_HUGEPAGE)

// Whole huge pages of their own, aligned to a huge page so that each can be one; nullptr
// when the system has no such memory.
void* map_huge_pages(std::size_t size) {
    const std::size_t reserved = size + huge_page;
    if (reserved < size) {
        return nullptr;
    }
    void* const mapping =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return nullptr;
    }
    // The aligned part is kept; what lies before and after it is given back.
    auto* const first = static_cast<char*>(mapping);
    const std::size_t head =
        (huge_page - reinterpret_cast<std::uintptr_t>(mapping) % huge_page) % huge_page;
    if (head > 0) {
        munmap(first, head);
    }
    char* const block = first + head;
    munmap(block + size, huge_page - head);
    // Only advice: without huge pages the memory serves as well, page by page.
    static_cast<void>(madvise(block, size, MADV_HUGEPAGE));
    return block;
}

#endif

}  // namespace

fresh_memory::fresh_memory(std::size_t bytes) : block_(allocate(bytes)) {}

fresh_memory::block fresh_memory::allocate(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= huge_page / 4) {
        const std::size_t size = rounded_up(bytes, huge_page);
        if (size == 0) {
            throw std::bad_alloc();
        }
        block mapped(map_huge_pages(size), release{size});
        if (!mapped) {
            throw std::bad_alloc();
        }
        return mapped;
    }
#endif
    const std::size_t size = rounded_up(bytes == 0 ? 1 : bytes, cache_line);
    if (size == 0) {
        throw std::bad_alloc();
    }
    block allocated(std::aligned_alloc(cache_line, size), release{0});
    if (!allocated) {
        throw std::bad_alloc();
    }
    return allocated;
}

void fresh_memory::release::operator()(void* block) const {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (mapped_size > 0) {
        munmap(block, mapped_size);
        return;
    }
#endif
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc): aligned_alloc's memory
}

}  // namespace lumora
