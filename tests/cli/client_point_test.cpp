// The client positions of --restart.
#include <gtest/gtest.h>

#include "cli/client_point.h"

namespace lumora {
namespace {

// Compares the parser's result for each text in a table: the largest and smallest 32-bit values
// are read, while one past the largest, a missing or third number, a fraction, a leading blank or
// a plus sign gives no point.
TEST(ParseClientPoint, TwoWholeNumbersAndAComma) {
    const struct {
        const char* text;
        std::optional<client_point> expected;
    } cases[] = {
        {"250,250", client_point{250, 250}},
        {"-3,0", client_point{-3, 0}},
        {"2147483647,-2147483648", client_point{2147483647, -2147483648}},
        {"2147483648,0", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,", std::nullopt},
        {",2", std::nullopt},
        {" 1,2", std::nullopt},
        {"+1,2", std::nullopt},
        {"1.5,2", std::nullopt},
        {"12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_client_point(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace lumora
