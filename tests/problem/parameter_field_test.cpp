#include "problem/parameter_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "problem/property_exchange.h"

namespace lumora {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ParameterField, ReadsLikePercentLf) {
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"0.5", 0.5},
        {"  \t1e-7", 1e-7},
        {"0.5 abc", 0.5},
        {"100xyz", 100},
        {"-3.", -3},
        {"+.25", 0.25},
        {"1e", 1},
        {"0x10", 0},
        {"1e999", infinity},
        {"-1e999", -infinity},
        {"inf", infinity},
        {"-Infinity", -infinity},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"nan", std::nullopt},
        {"in", std::nullopt},
        {std::string(398, ' ') + "7", 7},
        {std::string(398, ' ') + "78", 7},
        {std::string(399, ' ') + "7", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_parameter_field(c.text), c.value) << '"' << c.text << '"';
    }
    const std::optional<double> negative_zero = read_parameter_field("-0");
    ASSERT_TRUE(negative_zero.has_value());
    EXPECT_TRUE(std::signbit(*negative_zero));
}

TEST(ParameterField, FormatsWithFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e-7, "1e-07"},    {1e-10, "1e-10"},
        {1e8, "100000000"}, {0.1, "0.1"},
        {100, "100"},       {0.01, "0.01"},
        {1e15, "1e+15"},    {123456789012345678.0, "1.23456789012346e+17"},
        {0.0001, "0.0001"}, {-2.5, "-2.5"},
        {infinity, "inf"},  {-infinity, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_parameter_field(c.value), c.text) << c.text;
        // What a field shows reads back.
        EXPECT_TRUE(read_parameter_field(format_parameter_field(c.value)).has_value()) << c.text;
    }
}

TEST(ParameterField, RangeMessageShowsTheBounds) {
    EXPECT_EQ(number_between_message(0.0, 1.0), "Enter a number between 0 and 1.");
    EXPECT_EQ(number_between_message(-0.5, 1e20), "Enter a number between -0.5 and 1e+20.");
    EXPECT_EQ(enter_a_number_message, "Enter a number.");
}

TEST(PropertyExchange, DialogsOpenWithTheDefaultsInFieldForm) {
    EXPECT_EQ(texts_for_fields(Cauchy_properties{}),
              (property_field_texts{"1e-07", "1e-10", "100000000", "0"}));
    EXPECT_EQ(texts_for_fields(random_properties{}),
              (property_field_texts{"0.1", "100", "0.01", "0"}));
}

TEST(PropertyExchange, CauchyStopsAtTheFirstFieldWithoutANumber) {
    const struct {
        const char* label;
        property_field_texts texts;
        std::optional<std::size_t> failed_field;
        Cauchy_properties after;
    } cases[] = {
        {"all read", {"1e-3", "2e-3", "99.9", "0"}, std::nullopt, {1e-3, 2e-3, 99.9}},
        {"second field letters", {"1e-3", "abc", "5", "0"}, 1, {1e-3, 1e-10, 1e8}},
        {"first field empty", {"", "2e-3", "5", "0"}, 0, {1e-7, 1e-10, 1e8}},
        {"last field blank", {"1", "2", " ", "0"}, 2, {1, 2, 1e8}},
        {"negative and zero accepted", {"-1", "0", "-5", "0"}, std::nullopt, {-1, 0, -5}},
        {"a budget", {"1", "2", "3", "5000.7"}, std::nullopt, {1, 2, 3, 5000.7}},
        {"budget letters", {"1", "2", "3", "many"}, 3, {1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        Cauchy_properties properties;
        const std::optional<exchange_failure> failure = exchange_from_fields(properties, c.texts);
        EXPECT_EQ(failure.has_value(), c.failed_field.has_value()) << c.label;
        if (failure && c.failed_field) {
            EXPECT_EQ(failure->field, *c.failed_field) << c.label;
            EXPECT_EQ(failure->message, "Enter a number.") << c.label;
        }
        EXPECT_EQ(properties.gradient_tolerance, c.after.gradient_tolerance) << c.label;
        EXPECT_EQ(properties.min_distance, c.after.min_distance) << c.label;
        EXPECT_EQ(properties.max_iterations, c.after.max_iterations) << c.label;
        EXPECT_EQ(properties.max_evaluations, c.after.max_evaluations) << c.label;
    }
}

TEST(PropertyExchange, RandomChecksTheMixtureRangeBeforeTheOtherFields) {
    const struct {
        const char* label;
        property_field_texts texts;  // mixture, max_unsuccessful, radius
        std::optional<std::size_t> failed_field;
        const char* message;
        random_properties after;
    } cases[] = {
        {"all read", {"0.5", "7", "0.2", "0"}, std::nullopt, "", {0.5, 7, 0.2}},
        {"mixture exactly 0", {"0", "7", "0.2", "0"}, std::nullopt, "", {0, 7, 0.2}},
        {"mixture exactly 1", {"1", "7", "0.2", "0"}, std::nullopt, "", {1, 7, 0.2}},
        {"mixture with letters after it",
         {"0.5 abc", "7", "0.2", "0"},
         std::nullopt,
         "",
         {0.5, 7, 0.2}},
        {"mixture above 1 is stored, the rest not read",
         {"1.5", "7", "0.2", "0"},
         0,
         "Enter a number between 0 and 1.",
         {1.5, 100, 0.01}},
        {"mixture below 0",
         {"-0.1", "7", "0.2", "0"},
         0,
         "Enter a number between 0 and 1.",
         {-0.1, 100, 0.01}},
        {"infinite mixture",
         {"1e999", "7", "0.2", "0"},
         0,
         "Enter a number between 0 and 1.",
         {std::numeric_limits<double>::infinity(), 100, 0.01}},
        {"mixture not a number", {"x", "7", "0.2", "0"}, 0, "Enter a number.", {0.1, 100, 0.01}},
        {"radius not a number", {"0.3", "7", "r", "0"}, 2, "Enter a number.", {0.3, 7, 0.01}},
        {"a budget", {"0.3", "7", "0.2", "1e6"}, std::nullopt, "", {0.3, 7, 0.2, 1e6}},
        {"a negative budget is stored and refused",
         {"0.3", "7", "0.2", "-1"},
         3,
         "Enter a number between 0 and 1.84467440737096e+19.",
         {0.3, 7, 0.2, -1}},
        {"an infinite budget is refused",
         {"0.3", "7", "0.2", "inf"},
         3,
         "Enter a number between 0 and 1.84467440737096e+19.",
         {0.3, 7, 0.2, std::numeric_limits<double>::infinity()}},
    };
    for (const auto& c : cases) {
        random_properties properties;
        const std::optional<exchange_failure> failure = exchange_from_fields(properties, c.texts);
        EXPECT_EQ(failure.has_value(), c.failed_field.has_value()) << c.label;
        if (failure && c.failed_field) {
            EXPECT_EQ(failure->field, *c.failed_field) << c.label;
            EXPECT_EQ(failure->message, c.message) << c.label;
        }
        EXPECT_EQ(properties.mixture, c.after.mixture) << c.label;
        EXPECT_EQ(properties.max_unsuccessful, c.after.max_unsuccessful) << c.label;
        EXPECT_EQ(properties.radius, c.after.radius) << c.label;
        EXPECT_EQ(properties.max_evaluations, c.after.max_evaluations) << c.label;
    }
}

}  // namespace
}  // namespace lumora
