#include "presentation/fresh_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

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

TEST(FreshBuffer, ASizeBeyondMemoryIsNoMemory) {
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    EXPECT_THROW(fresh_buffer<double>(largest / 4), std::bad_alloc);  // its bytes overflow
    EXPECT_THROW(fresh_buffer<char>(largest - 16), std::bad_alloc);
    EXPECT_THROW(fresh_buffer<char>(largest / 2), std::bad_alloc);
}

}  // namespace
}  // namespace lumora
