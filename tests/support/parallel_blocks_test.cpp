#include "support/parallel_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lumora {
namespace {

TEST(ParallelBlocks, EveryBlockRunsOnce) {
    const struct {
        std::size_t blocks;
        unsigned threads;
    } cases[] = {{0, 2}, {1, 4}, {5, 0}, {5, 1}, {7, 2}, {100, 3}, {3, 16}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> runs(c.blocks);
        for_each_block(c.blocks, c.threads, [&](std::size_t b) { ++runs[b]; });
        for (std::size_t b = 0; b < c.blocks; ++b) {
            EXPECT_EQ(runs[b].load(), 1) << c.blocks << " blocks on " << c.threads << " threads";
        }
    }
}

TEST(ParallelBlocks, CallsThatAskForMoreThreadsThanBeforeRunEveryBlockOnce) {
    // The helpers are started as calls first need them: each call here may start some, which
    // must wait for the call that follows rather than for one already served.
    for (const unsigned threads : {1U, 2U, 3U, 2U, 6U, 16U, 4U, 64U, 2U}) {
        for (int repeat = 0; repeat < 20; ++repeat) {
            std::vector<std::atomic<int>> runs(40);
            for_each_block(runs.size(), threads, [&](std::size_t b) { ++runs[b]; });
            for (std::size_t b = 0; b < runs.size(); ++b) {
                ASSERT_EQ(runs[b].load(), 1) << threads << " threads, block " << b;
            }
        }
    }
}

TEST(ParallelBlocks, OneThreadTakesTheBlocksInOrder) {
    std::vector<std::size_t> order;
    for_each_block(6, 1, [&](std::size_t b) { order.push_back(b); });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// The calling thread works up from the first block and the others down from the last, so each
// keeps to one end of the data.
TEST(ParallelBlocks, TheCallerTakesBlocksFromTheFrontAndTheOthersFromTheBack) {
    constexpr std::size_t blocks = 40;
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::size_t> callers_blocks;
    std::vector<std::size_t> others_blocks;
    for_each_block(blocks, 2, [&](std::size_t b) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::lock_guard lock(mutex);
        (std::this_thread::get_id() == caller ? callers_blocks : others_blocks).push_back(b);
    });
    ASSERT_EQ(callers_blocks.size() + others_blocks.size(), blocks);
    for (std::size_t k = 0; k < callers_blocks.size(); ++k) {
        EXPECT_EQ(callers_blocks[k], k);
    }
    for (std::size_t k = 0; k < others_blocks.size(); ++k) {
        EXPECT_EQ(others_blocks[k], blocks - 1 - k);
    }
}

TEST(ParallelBlocks, AFailureIsRethrownAndStartsNoFurtherBlock) {
    for (const unsigned threads : {1U, 2U, 4U}) {
        std::atomic<int> started{0};
        const auto fail_at_block_3 = [&](std::size_t b) {
            ++started;
            if (b == 3) {
                throw std::runtime_error("block 3");
            }
        };
        EXPECT_THROW(for_each_block(1000, threads, fail_at_block_3), std::runtime_error);
        // On one thread the blocks come in order, so the failing one is the last started.
        if (threads == 1) {
            EXPECT_EQ(started.load(), 4);
        }
    }
}

// Calls at once from several threads, and a call made from within a block, each run every one of
// their blocks once: the kept helper threads serve one call at a time, the others do without.
TEST(ParallelBlocks, CallsAtOnceAndCallsWithinABlockRunEveryBlockOnce) {
    constexpr std::size_t blocks = 200;
    std::vector<std::vector<std::atomic<int>>> runs(4);
    for (auto& call : runs) {
        call = std::vector<std::atomic<int>>(blocks);
    }
    {
        std::vector<std::jthread> callers;
        for (std::size_t c = 0; c < runs.size(); ++c) {
            callers.emplace_back(
                [&runs, c] { for_each_block(blocks, 2, [&](std::size_t b) { ++runs[c][b]; }); });
        }
    }
    std::vector<std::atomic<int>> inner(blocks);
    for_each_block(
        3, 2, [&](std::size_t) { for_each_block(blocks, 2, [&](std::size_t b) { ++inner[b]; }); });
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t c = 0; c < runs.size(); ++c) {
            ASSERT_EQ(runs[c][b].load(), 1) << "call " << c << ", block " << b;
        }
        ASSERT_EQ(inner[b].load(), 3) << "block " << b;
    }
}

}  // namespace
}  // namespace lumora
