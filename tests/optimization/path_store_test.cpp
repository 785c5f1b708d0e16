/*
 * Checks a store of equal-length points of doubles by filling it with computable points and
 * reading them back. Each point can be rebuilt from its index by element, so expected values need
 * no second copy of the path. Appending, reading by index or in runs, swapping the last two,
 * bounding the memory and reading from another thread are tried on separate stores. The first
 * point appended sets the dimension and clearing forgets it, while the number of points to keep
 * survives clearing.
 */
#include "optimization/path_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace lumora {
namespace {

// The element that test paths hold at index i, in n coordinates.
RealVector element(std::size_t i, std::size_t n) {
    // Coordinate j is i + 0.25 * j, so element(3, 3) is {3, 3.25, 3.5}. Quarters of this size are
    // exact in a double, which lets the tests compare with equality.
    RealVector v;
    for (std::size_t j = 0; j < n; ++j) {
        v.push_back(static_cast<double>(i) + 0.25 * static_cast<double>(j));
    }
    return v;
}

TEST(PathStore, KeepsEveryElementInOrderAcrossBlocks) {
    // One coordinate, fifty, and points larger than a block.
    for (const std::size_t n : {std::size_t{1}, std::size_t{50}, std::size_t{140000}}) {
        path_store path;
        // This gives 100000 points of one coordinate, 2000 of fifty and 20 of 140000.
        const std::size_t count = n > 1000 ? 20 : 100000 / n;
        for (std::size_t i = 0; i < count; ++i) {
            path.push_back(element(i, n));
        }
        ASSERT_EQ(path.size(), count) << n;
        EXPECT_EQ(path.dimension(), n);
        // Indices 0 to 7 are all read, then the stride grows with the index (9, 11, 13, 15, 18),
        // which keeps the 100000-point case short.
        for (std::size_t i = 0; i < count; i += 1 + i / 7) {
            ASSERT_EQ(path.point(i), element(i, n)) << "n = " << n << ", i = " << i;
        }
        EXPECT_EQ(path.front(), element(0, n));
        EXPECT_EQ(path.back(), element(count - 1, n));

        path.clear();
        EXPECT_TRUE(path.empty());
        EXPECT_EQ(path.bytes_reserved(), 0U);
        path.push_back(element(7, 2));
        EXPECT_EQ(path.dimension(), 2U);
        EXPECT_EQ(path.back(), element(7, 2));
    }
}

TEST(PathStore, HoldsAtMostEightBytesPerCoordinatePlusSixteenPerElement) {
    for (const std::size_t n : {std::size_t{2}, std::size_t{50}}) {
        path_store path;
        const std::size_t count = 300000 / n;
        for (std::size_t i = 0; i < count; ++i) {
            path.push_back(element(i, n));
        }
        // For n = 2 this allows 32 bytes a point: 16 for its coordinates and 16 for whatever else
        // is counted, such as room reserved but not yet filled.
        EXPECT_LE(path.bytes_reserved(), count * (8 * n + 16)) << n;
    }
}

TEST(PathStore, KeepingTheLastElementsHoldsThemInMemoryThatDoesNotGrow) {
    for (const std::size_t kept : {std::size_t{2}, std::size_t{3}}) {
        path_store path;
        path.keep_last(kept);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < 5000; ++i) {
            // Even a limit of 0 bytes must be accepted on each pass, since a store that keeps only
            // its last points has to append without growing.
            ASSERT_TRUE(path.make_room(0));
            path.push_back(element(i, 3));
            if (i == 0) {
                bytes = path.bytes_reserved();
            }
            // The size counts the points appended, not just those still held, so an index keeps
            // its meaning throughout the path.
            ASSERT_EQ(path.size(), i + 1);
            // The test back <= i stops the unsigned i - back from wrapping below zero during the
            // first appends.
            for (std::size_t back = 0; back < kept && back <= i; ++back) {
                ASSERT_EQ(path.point(i - back), element(i - back, 3)) << kept << ", " << i;
            }
        }
        EXPECT_EQ(path.bytes_reserved(), bytes) << kept;
        path.swap_last_two();
        EXPECT_EQ(path.back(), element(4998, 3)) << kept;
        EXPECT_EQ(path.point(4998), element(4999, 3)) << kept;
        // Cleared, the store keeps the setting for the next path.
        path.clear();
        for (std::size_t i = 0; i < 100; ++i) {
            path.push_back(element(i, 1));
        }
        // Points now have one coordinate instead of three, so each kept point needs two doubles
        // less: 32 bytes less in all for two kept, 48 for three.
        EXPECT_EQ(path.bytes_reserved(), bytes - kept * 2 * sizeof(double)) << kept;
        EXPECT_EQ(path.back(), element(99, 1)) << kept;
    }
}

TEST(PathStore, SwapOfTheLastTwoIsSeenByReaders) {
    path_store path;
    for (std::size_t i = 0; i < 40; ++i) {
        path.push_back(element(i, 2));
    }
    path.swap_last_two();
    EXPECT_EQ(path.point(38), element(39, 2));
    EXPECT_EQ(path.point(39), element(38, 2));
    EXPECT_EQ(path.point(37), element(37, 2));
    // A later element and a later swap keep the first swap in place.
    path.push_back(element(40, 2));
    // Element 38, which the first swap put at position 39, now moves on to 40, so positions 38 to
    // 40 hold elements 39, 40 and 38.
    path.swap_last_two();
    EXPECT_EQ(path.point(38), element(39, 2));
    EXPECT_EQ(path.point(39), element(40, 2));
    EXPECT_EQ(path.point(40), element(38, 2));
    // Swapping the same pair again restores it.
    path.swap_last_two();
    EXPECT_EQ(path.point(39), element(38, 2));
    EXPECT_EQ(path.point(40), element(40, 2));
}

TEST(PathStore, ConsecutiveRunsReadTheElementsInOrder) {
    path_store path;
    for (std::size_t i = 0; i < 5000; ++i) {
        path.push_back(element(i, 2));
    }
    for (const bool swapped : {false, true}) {
        if (swapped) {
            path.swap_last_two();
        }
        for (const std::size_t count : {std::size_t{1}, std::size_t{17}, std::size_t{5000}}) {
            std::vector<RealVector> read;
            // A run may stop short of count, so the loop asks again from the first element not yet
            // read. The total must land on count exactly, so no run may reach past it.
            while (read.size() < count) {
                const std::span<const double> run = path.consecutive(read.size(), count);
                // An empty run would leave read.size() unchanged and the loop endless; the
                // assertion leaves the test instead.
                ASSERT_GE(run.size(), 2U);
                for (std::size_t at = 0; at < run.size(); at += 2) {
                    read.push_back(to_real_vector(run.subspan(at, 2)));
                }
            }
            ASSERT_EQ(read.size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(read[i], path.point(i)) << i;
            }
        }
    }
}

TEST(PathStore, MakeRoomRefusesABlockBeyondTheLimit) {
    path_store path;
    path.push_back(element(0, 2));
    // The first block has room for sixteen elements, whatever the limit.
    for (std::size_t i = 1; i < 16; ++i) {
        ASSERT_TRUE(path.make_room(0));
        path.push_back(element(i, 2));
    }
    const std::size_t held = path.bytes_reserved();
    // A limit equal to what is already held leaves no byte for another block.
    EXPECT_FALSE(path.make_room(held));
    EXPECT_FALSE(path.next_block_within(held));
    EXPECT_TRUE(path.next_block_within(held + 4096));
    // Neither the refused request nor the two questions may have reserved anything.
    EXPECT_EQ(path.bytes_reserved(), held);
    ASSERT_TRUE(path.make_room(held + 4096));
    EXPECT_GT(path.bytes_reserved(), held);
    EXPECT_LE(path.bytes_reserved(), held + 4096);
    const std::size_t grown = path.bytes_reserved();
    // The seventeenth point goes into the block that make_room has just reserved, so appending it
    // reserves nothing more.
    path.push_back(element(16, 2));
    EXPECT_EQ(path.bytes_reserved(), grown);
}

TEST(PathStore, ShortPointsArePaddedAndLongOnesCut) {
    path_store path;
    path.push_back(RealVector{1, 2});
#ifdef NDEBUG
    // The first point fixed two coordinates, so with NDEBUG {3} is stored as 3 and a NaN, and {4,
    // 5, 6} loses its 6.
    path.push_back(RealVector{3});
    path.push_back(RealVector{4, 5, 6});
    EXPECT_EQ(path.point(2), (RealVector{4, 5}));
    EXPECT_EQ(path.point(1)[0], 3);
    EXPECT_TRUE(std::isnan(path.point(1)[1]));
#else
    EXPECT_DEATH(path.push_back(RealVector{3}), "");
#endif
}

TEST(PathStore, AReaderSeesCompleteElementsWhileTheWriterAppends) {
    constexpr std::size_t count = 150000;
    path_store path;
    std::atomic<bool> done{false};
    std::atomic<std::size_t> mismatches{0};
    std::thread reader([&] {
        std::size_t checked = 0;
        while (!done.load()) {
            // The size is read once and the three indices stay below it, so the reader asks only
            // for elements the writer had already counted.
            const std::size_t k = path.size();
            if (k == 0) {
                continue;
            }
            // The newest element, the oldest, and one walked through the blocks.
            for (const std::size_t i : {k - 1, std::size_t{0}, checked % k}) {
                const std::span<const double> p = path[i];
                if (p.size() != 3 || p[0] != static_cast<double>(i) ||
                    p[2] != static_cast<double>(i) + 0.5) {
                    mismatches.fetch_add(1);
                }
            }
            checked += 997;
        }
    });
    for (std::size_t i = 0; i < count; ++i) {
        path.push_back(element(i, 3));
    }
    // The flag is set only after the last append, so the reader overlaps the writing; the join
    // then makes the mismatch count final.
    done.store(true);
    reader.join();
    EXPECT_EQ(mismatches.load(), 0U);
    EXPECT_EQ(path.size(), count);
}

}  // namespace
}  // namespace lumora
