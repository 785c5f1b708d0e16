#include "support/fresh_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace lumora {
namespace {

TEST(FreshBuffer, HoldsWhatIsWrittenInBuffersOfEverySize) {
    // Empty, small, just below and above the size that gets huge pages, and past one huge page.
    for (const std::size_t count : {0UL, 1UL, 1000UL, 65535UL, 65536UL, 250000UL, 300000UL}) {
        const fresh_buffer<double> buffer(count);
        ASSERT_EQ(buffer.values().size(), count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.values().data()) % alignof(double), 0U);
        for (std::size_t i = 0; i < count; ++i) {
            buffer[i] = static_cast<double>(i);
        }
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(buffer[i], static_cast<double>(i)) << "count " << count;
        }
    }
}

TEST(FreshBuffer, ASizeNoObjectCanHaveIsNoMemory) {
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    constexpr auto largest_object = static_cast<std::size_t>(PTRDIFF_MAX);
    EXPECT_THROW(fresh_buffer<double>(largest / 4), std::bad_alloc);  // its bytes overflow
    EXPECT_THROW(fresh_buffer<char>(largest - 16), std::bad_alloc);   // rounding up overflows
    EXPECT_THROW(fresh_buffer<char>(largest_object + 1), std::bad_alloc);
    EXPECT_THROW(fresh_buffer<char>(largest_object - 16), std::bad_alloc);  // rounded beyond it
}

TEST(FreshBuffer, BuffersGivenBackAreReusedWithoutMixingTheirContents) {
    // More buffers of several sizes than the kept list holds, given back and taken again in
    // turns: each holds what was written to it while it lives.
    for (int round = 0; round < 3; ++round) {
        std::vector<fresh_buffer<std::uint32_t>> buffers;
        for (const std::size_t count :
             {200000UL, 250000UL, 200000UL, 600000UL, 250000UL, 300000UL, 5000000UL}) {
            buffers.emplace_back(count);
            std::ranges::fill(buffers.back().values(), static_cast<std::uint32_t>(count + round));
        }
        for (const auto& buffer : buffers) {
            const auto expected = static_cast<std::uint32_t>(buffer.values().size() + round);
            EXPECT_EQ(std::ranges::count(buffer.values(), expected),
                      static_cast<std::ptrdiff_t>(buffer.values().size()));
        }
    }
}

}  // namespace
}  // namespace lumora
