/*
 * Keeps a growing sequence of points as plain doubles in blocks that are never moved, so that one
 * thread can append while others read. The first push_back fixes the dimension and block sizes;
 * add_block enters each new block in an index of pointers, and the count is published last, so a
 * reader goes from count to index to block. After keep_last the store is instead a ring of one
 * block that overwrites its oldest elements. A caller with a memory limit calls make_room before
 * push_back, which has no limit of its own.
 */
#include "optimization/path_store.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <new>
#include <utility>

namespace lumora {

namespace {

// The size a block grows to; blocks of one element are used for points larger than this.
constexpr std::size_t largest_block_bytes = std::size_t{1} << 20U;
constexpr std::size_t first_block_elements = 16;
constexpr std::size_t smallest_index = 8;

}  // namespace

RealVector to_real_vector(std::span<const double> coordinates) {
    RealVector v;
    v.reserve(coordinates.size());
    for (const double x : coordinates) {
        v.push_back(x);
    }
    return v;
}

// The count and index are withdrawn before the blocks they lead to are freed. kept_ is left alone,
// so a ring remains a ring, while the zeroed first_capacity_ lets the next push_back choose a new
// dimension.
void path_store::clear() {
    if (blocks_.empty()) {
        return;  // nothing to free, and nothing written that a reader could be looking at
    }
    count_.store(0, std::memory_order_release);
    swapped_at_.store(no_swap, std::memory_order_release);
    index_.store(nullptr, std::memory_order_release);
    blocks_ = decltype(blocks_)();
    index_generations_ = decltype(index_generations_)();
    index_capacity_ = 0;
    bytes_reserved_ = 0;
    dimension_ = 0;
    first_capacity_ = 0;
    full_capacity_ = 0;
    growing_blocks_ = 0;
}

// Must be called on an empty store, since locate would place existing elements differently under
// another kept_. Zero means that every element is kept.
void path_store::keep_last(std::size_t kept) {
    assert(empty());
    if (kept != kept_) {
        // A geometry chosen before a block could be allocated is chosen again.
        kept_ = kept;
        dimension_ = 0;
        first_capacity_ = 0;
        full_capacity_ = 0;
        growing_blocks_ = 0;
    }
}

// For two coordinates an element takes 16 bytes, so a full block holds 1048576 / 16 = 65536
// elements; blocks start at 16 and double, and 65536 / 16 = 4096 = 2^12 gives 12 growing blocks.
// Rounding down to a power of two keeps that ratio exact for any dimension. A nonzero
// first_capacity_ afterwards marks the geometry as chosen.
void path_store::choose_geometry(std::size_t dimension) {
    dimension_ = dimension;
    if (kept_ > 0) {
        full_capacity_ = kept_;
        first_capacity_ = kept_;
        growing_blocks_ = 0;
        return;
    }
    const std::size_t element_bytes = std::max<std::size_t>(dimension, 1) * sizeof(double);
    full_capacity_ = std::bit_floor(std::max<std::size_t>(largest_block_bytes / element_bytes, 1));
    first_capacity_ = std::min(first_block_elements, full_capacity_);
    growing_blocks_ = static_cast<std::size_t>(std::countr_zero(full_capacity_ / first_capacity_));
}

std::size_t path_store::block_capacity(std::size_t block) const {
    return block < growing_blocks_ ? first_capacity_ << block : full_capacity_;
}

std::size_t path_store::capacity() const {
    const std::size_t blocks = blocks_.size();
    if (kept_ > 0) {
        // The ring's one block takes any number of elements, each over the oldest.
        return blocks == 0 ? 0 : std::numeric_limits<std::size_t>::max();
    }
    if (blocks <= growing_blocks_) {
        return first_capacity_ * ((std::size_t{1} << blocks) - 1);
    }
    return (full_capacity_ - first_capacity_) + (blocks - growing_blocks_) * full_capacity_;
}

// Gives the storage position, without regard to a swapped pair. In a ring of 3, element 7 lands at
// offset 1, over element 4.
path_store::location path_store::locate(std::size_t i) const {
    if (kept_ > 0) {
        return {0, i % kept_};
    }
    // The growing blocks hold first, 2 first, 4 first, ... elements: full - first in all.
    const std::size_t growing_total = full_capacity_ - first_capacity_;
    // With a first block of 16, element 50 gives 50 / 16 + 1 = 4, whose bit width is 3, hence
    // block 2; its offset is 50 - 16 * 3 = 2.
    if (i < growing_total) {
        const std::size_t block =
            static_cast<std::size_t>(std::bit_width(i / first_capacity_ + 1)) - 1;
        assert(block < growing_blocks_);
        return {block, i - first_capacity_ * ((std::size_t{1} << block) - 1)};
    }
    const std::size_t j = i - growing_total;
    return {growing_blocks_ + j / full_capacity_, j % full_capacity_};
}

// Counts a grown index at its whole new size, not just the increase, because the arrays it
// replaces are kept and still take memory.
std::size_t path_store::bytes_of_next_block() const {
    const std::size_t stride = std::max<std::size_t>(dimension_, 1);
    std::size_t bytes = block_capacity(blocks_.size()) * stride * sizeof(double);
    if (blocks_.size() >= index_capacity_) {
        bytes += std::max(smallest_index, 2 * index_capacity_) * sizeof(const double*);
    }
    if (blocks_.size() == blocks_.capacity()) {
        bytes += std::max<std::size_t>(blocks_.capacity(), 1) * sizeof(blocks_[0]);
    }
    return bytes;
}

// Everything that can fail is allocated inside the try, before the index or the byte count
// changes, so a failure only has to take back the block just added. Reserving in
// index_generations_ there means that its push_back below cannot throw once the new index is
// published.
bool path_store::add_block() {
    const std::size_t block = blocks_.size();
    const std::size_t elements = block_capacity(block);
    const std::size_t stride = std::max<std::size_t>(dimension_, 1);
    std::unique_ptr<const double*[]> grown_index;
    std::size_t grown_capacity = index_capacity_;
    try {
        blocks_.reserve(block + 1);
        blocks_.push_back(std::make_unique_for_overwrite<double[]>(elements * stride));
        if (block >= index_capacity_) {
            grown_capacity = std::max(smallest_index, 2 * index_capacity_);
            grown_index = std::make_unique<const double*[]>(grown_capacity);
            index_generations_.reserve(index_generations_.size() + 1);
        }
    } catch (const std::bad_alloc&) {
        if (blocks_.size() > block) {
            blocks_.pop_back();
        }
        return false;
    }
    bytes_reserved_ += elements * stride * sizeof(double);

    if (grown_index) {
        // Readers may still hold the old array: it is kept, and the new one is published
        // complete.
        const double* const* old_index = index_.load(std::memory_order_relaxed);
        std::copy(old_index, old_index + index_capacity_, grown_index.get());
        grown_index[block] = blocks_.back().get();
        // The published address outlives the move on the next line, since moving a unique_ptr
        // hands over the array without relocating it.
        index_.store(grown_index.get(), std::memory_order_release);
        index_generations_.push_back(std::move(grown_index));
        index_capacity_ = grown_capacity;
        bytes_reserved_ += grown_capacity * sizeof(const double*);
    } else {
        // A slot no reader looks at yet: it only becomes reachable through a later count.
        index_generations_.back()[block] = blocks_.back().get();
    }
    return true;
}

// With the pair at 4 swapped, a reader asking for 4 gets stored element 5 and the reverse; other
// indices pass unchanged.
std::size_t path_store::reader_index(std::size_t i) const {
    const std::size_t swapped = swapped_at_.load(std::memory_order_acquire);
    if (swapped != no_swap) {
        if (i == swapped) {
            return swapped + 1;
        }
        if (i == swapped + 1) {
            return swapped;
        }
    }
    return i;
}

double* path_store::slot(std::size_t i) {
    const location at = locate(i);
    return blocks_[at.block].get() + at.offset * std::max<std::size_t>(dimension_, 1);
}

void path_store::push_back(std::span<const double> point) {
    const std::size_t k = count_.load(std::memory_order_relaxed);
    if (first_capacity_ == 0) {
        choose_geometry(point.size());
    }
    // An empty store has capacity 0, so this also allocates the first block. On failure the count
    // is untouched and the elements already stored remain.
    if (k == capacity() && !add_block()) {
        throw std::bad_alloc();
    }
    assert(point.size() == dimension_);
    double* destination = slot(k);
    const std::size_t copied = std::min(point.size(), dimension_);
    std::copy_n(point.begin(), copied, destination);
    // Where assertions are disabled, a short point is padded with NaN and a long one is cut, so
    // the write never runs into the next element.
    std::fill(destination + copied, destination + dimension_,
              std::numeric_limits<double>::quiet_NaN());
    // The release store comes after the coordinates and any new index are written, so a reader
    // that acquires this count finds element k complete.
    count_.store(k + 1, std::memory_order_release);
}

void path_store::push_back(const RealVector& point) {
    push_back(std::span<const double>(point.begin(), point.end()));
}

std::size_t path_store::bytes_reserved() const {
    return bytes_reserved_ + blocks_.capacity() * sizeof(blocks_[0]) +
           index_generations_.capacity() * sizeof(index_generations_[0]);
}

// Before the first push_back the dimension is unknown and no size can be computed, so the answer
// is true whatever the limit. Later, false means either that the next block would exceed the limit
// or that its allocation failed.
bool path_store::make_room(std::size_t limit) {
    if (first_capacity_ == 0 || size() < capacity()) {
        return true;
    }
    return next_block_within(limit) && add_block();
}

bool path_store::next_block_within(std::size_t limit) const {
    return bytes_reserved() + bytes_of_next_block() <= limit;
}

// Needs at least two elements. Outside a ring the exchange is normally just a note of the pair's
// lower index, with no coordinates moved; exchanging the same pair again erases the note.
void path_store::swap_last_two() {
    const std::size_t n = size();
    assert(n >= 2);
    const std::size_t pair = n - 2;
    if (kept_ > 0) {
        // No reader looks at a ring while it is written, and an exchange by order would point
        // at a slot the next element overwrites.
        std::swap_ranges(slot(pair), slot(pair) + dimension_, slot(pair + 1));
        return;
    }
    const std::size_t previous = swapped_at_.load(std::memory_order_relaxed);
    if (previous == pair) {
        swapped_at_.store(no_swap, std::memory_order_release);
        return;
    }
    // Pairs can overlap: with 3 noted and six elements, the new pair is 4 and 5, and element 4
    // belongs to both. Settling 3 and 4 in storage first makes stored order match reading order
    // before 4 is noted.
    if (previous != no_swap) {
        // Only one pair is kept swapped by order; an earlier one is moved for real.
        std::swap_ranges(slot(previous), slot(previous) + dimension_, slot(previous + 1));
    }
    swapped_at_.store(pair, std::memory_order_release);
}

// Goes through the published index rather than blocks_, whose own array may be reallocated while
// the writer adds a block. The index i is not checked; in a ring, one already overwritten yields
// the newer element in its slot.
std::span<const double> path_store::operator[](std::size_t i) const {
    const location at = locate(reader_index(i));
    const double* const* index = index_.load(std::memory_order_acquire);
    return {index[at.block] + at.offset * std::max<std::size_t>(dimension_, 1), dimension_};
}

// Returns the coordinates of a run of elements from i as one flat span, for walking the path
// without a lookup per element. count is the end of the range, not a length, and i must be below
// it. A ring or a swapped pair yields one element per call, so the caller advances by the size
// returned.
std::span<const double> path_store::consecutive(std::size_t i, std::size_t count) const {
    const std::size_t swapped = swapped_at_.load(std::memory_order_acquire);
    if (kept_ > 0 || (swapped != no_swap && (i == swapped || i == swapped + 1))) {
        return (*this)[i];
    }
    const location at = locate(i);
    // For two coordinates, i = 20 and count = 100, element 20 is at offset 4 of the 32-element
    // block 1, so the run ends at 48 and spans 56 doubles. A pair swapped at 30 would end it at
    // 30, because storage order is wrong from there.
    std::size_t end = std::min(count, i + (block_capacity(at.block) - at.offset));
    if (swapped != no_swap && i < swapped && swapped < end) {
        end = swapped;
    }
    const double* const* index = index_.load(std::memory_order_acquire);
    const std::size_t stride = std::max<std::size_t>(dimension_, 1);
    return {index[at.block] + at.offset * stride, (end - i) * dimension_};
}

RealVector path_store::point(std::size_t i) const {
    return to_real_vector((*this)[i]);
}

// Compares in reading order, so a pair swapped by note equals one swapped in storage, and block
// layout plays no part. A NaN coordinate makes paths unequal, even a path and itself.
bool operator==(const path_store& a, const path_store& b) {
    const std::size_t n = a.size();
    if (b.size() != n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::span<const double> x = a[i];
        const std::span<const double> y = b[i];
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end())) {
            return false;
        }
    }
    return true;
}

}  // namespace lumora
