#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace lumora {

// Memory for a large buffer that is written before it is read: not cleared, and where the
// system offers huge pages, a buffer of half a megabyte or more is asked to sit in whole huge
// pages. Touching fresh memory page by page can cost more than the arithmetic that fills it: a
// 500 x 500 map's samples span about 500 small pages and one huge page. Throws std::bad_alloc
// when there is no memory.
class fresh_memory {
  public:
    explicit fresh_memory(std::size_t bytes);

    [[nodiscard]] void* data() const { return block_.get(); }

  private:
    struct release;
    using block = std::unique_ptr<void, release>;
    static block allocate(std::size_t bytes);

    struct release {
        void operator()(void* block) const;
        std::size_t huge_size = 0;  // of a block of whole huge pages; 0 for others
    };
    block block_;
};

// count values of T in fresh memory, not initialised.
template <typename T>
class fresh_buffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    explicit fresh_buffer(std::size_t count)
        : memory_(bytes_for(count)), values_(static_cast<T*>(memory_.data()), count) {}

    // A buffer moved from is empty.
    fresh_buffer(fresh_buffer&& other) noexcept
        : memory_(std::move(other.memory_)), values_(std::exchange(other.values_, {})) {}
    fresh_buffer& operator=(fresh_buffer&& other) noexcept {
        memory_ = std::move(other.memory_);
        values_ = std::exchange(other.values_, {});
        return *this;
    }
    fresh_buffer(const fresh_buffer&) = delete;
    fresh_buffer& operator=(const fresh_buffer&) = delete;
    ~fresh_buffer() = default;

    [[nodiscard]] std::span<T> values() const { return values_; }
    T& operator[](std::size_t index) const { return values_[index]; }

  private:
    static std::size_t bytes_for(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_alloc();
        }
        return count * sizeof(T);
    }

    fresh_memory memory_;
    std::span<T> values_;
};

}  // namespace lumora
