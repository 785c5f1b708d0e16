#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "numeric/real_vector.h"

namespace lumora {

// The approximations of a run: points of one dimension n, stored as plain doubles, n per
// element, in blocks that never move once written.
//
// One thread writes (the run); other threads may read at the same time: size() publishes the
// count with release/acquire ordering, so every element below a count read from size() is
// complete and stays where it is while the writer appends more. Clearing frees the blocks, so
// it must not overlap a reader.
//
// Blocks start small (16 elements) and double up to about 1 MiB each; the index of blocks
// grows by copying into a new array while the old ones are kept until clear(), so a reader
// never follows a pointer that was freed.
class path_store {
  public:
    path_store() = default;
    path_store(const path_store&) = delete;
    path_store& operator=(const path_store&) = delete;
    ~path_store() = default;

    // Writer side.

    // Removes every element and frees the blocks. The next element sets the dimension.
    void clear();
    // While empty: keep only the last `kept` elements from now on (0 keeps every element, as
    // after construction). size() still counts every element appended; only elements i with
    // size() - kept <= i < size() may be read, and the store holds one block of `kept`
    // elements whatever the path's length. Such a store is for a run nobody reads while it goes
    // on: swap_last_two then moves the two points at once. clear() keeps the setting.
    void keep_last(std::size_t kept);
    // Appends a copy of point. The first element after clear() sets the dimension; later ones
    // must have it (a shorter one is padded with not-a-number, a longer one cut).
    void push_back(std::span<const double> point);
    void push_back(const RealVector& point);
    // Makes sure that the next push_back allocates nothing: true when the current block has
    // room, or when a new block keeps bytes_reserved() within limit and could be allocated.
    [[nodiscard]] bool make_room(std::size_t limit);
    // Whether a new block would keep bytes_reserved() within limit: after make_room failed,
    // false when the limit stood in the way and true when the allocation did.
    [[nodiscard]] bool next_block_within(std::size_t limit) const;
    // Exchanges the last two elements (at least two must exist). Only the order in which
    // readers see them changes, so a concurrent reader never meets a half-moved point.
    void swap_last_two();

    // Reader side.

    [[nodiscard]] std::size_t size() const { return count_.load(std::memory_order_acquire); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    // The number of coordinates of every element; 0 while empty. A reader may ask once it has
    // seen a size above 0.
    [[nodiscard]] std::size_t dimension() const { return dimension_; }
    // Element i < size(): a view of its n coordinates, valid until clear().
    [[nodiscard]] std::span<const double> operator[](std::size_t i) const;
    // Elements i, i + 1, ... below count that lie one after another in memory, at least
    // element i: their coordinates, dimension() per element. i < count <= size().
    [[nodiscard]] std::span<const double> consecutive(std::size_t i, std::size_t count) const;
    // Element i as a vector of its own.
    [[nodiscard]] RealVector point(std::size_t i) const;
    [[nodiscard]] RealVector front() const { return point(0); }
    [[nodiscard]] RealVector back() const { return point(size() - 1); }

    // The heap memory held: the blocks and every index array. Writer side.
    [[nodiscard]] std::size_t bytes_reserved() const;

    // Same size and the same coordinates, compared as doubles (so not-a-number never equals).
    friend bool operator==(const path_store& a, const path_store& b);

  private:
    struct location {
        std::size_t block;
        std::size_t offset;
    };
    [[nodiscard]] location locate(std::size_t i) const;
    [[nodiscard]] std::size_t block_capacity(std::size_t block) const;
    [[nodiscard]] std::size_t capacity() const;
    [[nodiscard]] std::size_t bytes_of_next_block() const;
    void choose_geometry(std::size_t dimension);
    bool add_block();
    [[nodiscard]] double* slot(std::size_t i);
    [[nodiscard]] std::size_t reader_index(std::size_t i) const;

    // Geometry, fixed by the first element after clear().
    std::size_t kept_ = 0;  // 0: every element; otherwise the last kept_, in one ring block
    std::size_t dimension_ = 0;
    std::size_t first_capacity_ = 0;  // elements in block 0, a power of two
    std::size_t full_capacity_ = 0;   // elements in every block from the largest on
    std::size_t growing_blocks_ = 0;  // blocks before the first full-sized one

    // Owned by the writer.
    std::vector<std::unique_ptr<double[]>> blocks_;
    std::vector<std::unique_ptr<const double*[]>> index_generations_;
    std::size_t index_capacity_ = 0;
    std::size_t bytes_reserved_ = 0;  // blocks and index arrays

    // Shared with readers.
    std::atomic<const double* const*> index_{nullptr};
    std::atomic<std::size_t> count_{0};
    // The first index of the swapped pair, or no_swap.
    static constexpr std::size_t no_swap = static_cast<std::size_t>(-1);
    std::atomic<std::size_t> swapped_at_{no_swap};
};

// A vector holding a copy of the coordinates.
RealVector to_real_vector(std::span<const double> coordinates);

}  // namespace lumora
