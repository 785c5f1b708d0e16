#include "problem/point_text_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "problem/decimal_number.h"

namespace lumora {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

void expect_points(const parsed_points& points, const RealVector& first, const RealVector& second,
                   const RealVector& initial, const std::string& label) {
    EXPECT_EQ(points.first_corner, first) << label;
    EXPECT_EQ(points.second_corner, second) << label;
    EXPECT_EQ(points.initial_point, initial) << label;
}

TEST(PointTextParsing, WellFormedTextsGoInLockStep) {
    const struct {
        const char* first;
        const char* second;
        const char* initial;
        RealVector first_corner, second_corner, initial_point;
    } cases[] = {
        {"-2 -2", "2 2", "-1 -1", {-2, -2}, {2, 2}, {-1, -1}},
        {"1 2 3", "4 5", "6 7 8", {1, 2}, {4, 5}, {6, 7}},
        {"0.5 1e1", "1 2", "0 0", {0.5, 10}, {1, 2}, {0, 0}},
        {"1", "2 3", "4 5", {1}, {2}, {4}},
        {"1 2 3", "4 5 6", "7", {1}, {4}, {7}},
        {"1\t2\n3", "4  5 6", "\t7 8 9", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
        {"  +1.5E+2 .25 5.", "-0 1e-2 3", "1 1 1", {150, 0.25, 5}, {-0.0, 0.01, 3}, {1, 1, 1}},
        {"1-2", "3 4", "5 6", {1, -2}, {3, 4}, {5, 6}},
    };
    for (const auto& c : cases) {
        expect_points(parse_point_texts(c.first, c.second, c.initial), c.first_corner,
                      c.second_corner, c.initial_point,
                      std::string(c.first) + " | " + c.second + " | " + c.initial);
    }
}

TEST(PointTextParsing, MalformedTextsReadUpToTheirLastNumber) {
    const struct {
        const char* label;
        const char* first;
        const char* second;
        const char* initial;
        RealVector first_corner, second_corner, initial_point;
    } cases[] = {
        {"trailing blanks change nothing",
         "-2 -2  ",
         "2 2\n",
         "-1 -1 \t",
         {-2, -2},
         {2, 2},
         {-1, -1}},
        {"a letter ends a text", "1 2 x 3", "4 5 6", "7 8 9", {1, 2}, {4, 5}, {7, 8}},
        {"a comma ends a text", "1,2", "3 4", "5 6", {1}, {3}, {5}},
        {"an exponent without digits is not taken", "1e 2", "3 4", "5 6", {1}, {3}, {5}},
        {"a lone sign or point is no number", "1 - 2", "3 . 4", "5 6", {1}, {3}, {5}},
        {"empty text reads as 0", "", "2 2", "-1 -1", {0}, {2}, {-1}},
        {"blanks only read as 0", "1 1", "   ", "-1 -1", {1}, {0}, {-1}},
        {"a text beginning with a letter reads as 0", "1 1", "2 2", "abc 5", {1}, {2}, {0}},
        {"inf and nan are not numbers", "inf", "nan", "1", {0}, {0}, {1}},
        {"too large is infinite",
         "1e400 -1e999",
         "2 2",
         "0 0",
         {infinity, -infinity},
         {2, 2},
         {0, 0}},
        {"too small is zero", "1e-400 -1e-999", "2 2", "0 0", {0, -0.0}, {2, 2}, {0, 0}},
        {"all three empty", "", "", "", {0}, {0}, {0}},
    };
    for (const auto& c : cases) {
        const parsed_points points = parse_point_texts(c.first, c.second, c.initial);
        expect_points(points, c.first_corner, c.second_corner, c.initial_point, c.label);
        for (std::size_t i = 0; i < points.first_corner.size(); ++i) {
            EXPECT_EQ(std::signbit(points.first_corner[i]), std::signbit(c.first_corner[i]))
                << c.label;
        }
    }
}

TEST(PointTextParsing, LongTextsKeepTheirNumbers) {
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += std::to_string(i) + " ";
    }
    const parsed_points points = parse_point_texts(many, many, many);
    ASSERT_EQ(points.first_corner.size(), 100U);
    EXPECT_EQ(points.initial_point[99], 99.0);
}

TEST(DecimalNumber, ScansTheLongestNumberAtTheStart) {
    const struct {
        const char* text;
        bool found;
        double value;
        std::size_t length;
    } cases[] = {
        {"12.5e3xyz", true, 12500, 6},
        {"-.5", true, -0.5, 3},
        {"+7.", true, 7, 3},
        {"1e+", true, 1, 1},
        {"1E-2", true, 0.01, 4},
        {"0x1p3", true, 0, 1},
        {"1.7976931348623157e308", true, std::numeric_limits<double>::max(), 22},
        {"4.9e-324", true, std::numeric_limits<double>::denorm_min(), 8},
        {"1.8e308", true, infinity, 7},
        {"0.00000000000000000000000000000001e-300", true, 0, 39},
        {"100000000000000000000000000000000000000e300", true, infinity, 43},
        {"1e99999999999999999999999", true, infinity, 25},
        {" 1", false, 0, 0},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"-.e1", false, 0, 0},
        {"inf", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<scanned_number> number = scan_decimal_number(c.text);
        ASSERT_EQ(number.has_value(), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(number->value, c.value) << c.text;
            EXPECT_EQ(number->length, c.length) << c.text;
        }
    }
}

}  // namespace
}  // namespace lumora
