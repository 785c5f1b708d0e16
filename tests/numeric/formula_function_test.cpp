#include "numeric/formula_function.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumora {
namespace {

// The same double, bit for bit: tells -0 from +0 and the signs of not-a-number values apart.
bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// How many doubles lie between a and b (0 when they are the same double, or both NaN).
std::uint64_t ulps_apart(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) {
        return 0;
    }
    // This also catches -0 against +0, which differ in their bits but count as no distance.
    if (a == b) {
        return 0;
    }
    // Doubles ordered as integers: negative ones mirrored below the positive ones.
    const auto ordered = [](double v) {
        // Read as a signed integer, a negative double grows as its magnitude grows, the wrong way
        // round. Subtracting from the minimum turns it about: -0 has the bits of the minimum and
        // maps to 0, and the smallest negative double maps to -1, next to +0.
        const auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t ia = ordered(a);
    const std::int64_t ib = ordered(b);
    // The subtraction is unsigned because the distance between a large negative and a large
    // positive value does not fit a signed 64-bit integer.
    return ia > ib ? static_cast<std::uint64_t>(ia) - static_cast<std::uint64_t>(ib)
                   : static_cast<std::uint64_t>(ib) - static_cast<std::uint64_t>(ia);
}

// x as the program has it when it runs: the compiler cannot work out a function of it while
// compiling (it folds some calls, such as sin of a constant, more exactly than the C library
// computes them when the program runs).
double at_run_time(double x) {
    volatile double held = x;
    return held;
}

// A formula of n variables, the point to evaluate it at, and the exact double it must give.
struct ValueCase {
    const char* formula;
    std::int32_t n;
    RealVector x;
    double expected;
};

TEST(FormulaFunction, ValuesOfTypedFormulas) {
    const double inf = std::numeric_limits<double>::infinity();
    const ValueCase cases[] = {
        {"x_1^2+x_2^2", 2, {1, 2}, 5.0},
        {"x*y", 2, {3, 4}, 12.0},
        {"x_1+10*y+100*z", 3, {1, 2, 3}, 321.0},
        {"x_4-x_1", 4, {1, 2, 3, 7}, 6.0},
        {"(1-x)^2+100*(y-x^2)^2", 2, {1, 1}, 0.0},
        {"sin(_pi/2)+ln(_e)", 1, {0}, 2.0},
        {"sum(x_1,x_2,3)+min(x_1,x_2)+max(x_1,x_2)", 2, {1, 2}, 9.0},
        {"x<0 ? -x : sqrt(x)", 1, {-4}, 4.0},
        {"x<0 ? -x : sqrt(x)", 1, {9}, 3.0},
        {"abs(x)+exp(0)+log10(100)", 1, {-2}, 5.0},
        {"1/x", 1, {0}, inf},
        {"x_1", 2, {-0.0, 1}, -0.0},
        {"(x==1)+(x<=1)+(x>=1)+(x!=1)", 1, {1}, 3.0},
        // The constants are the doubles nearest to pi and e, not 13-digit approximations.
        {"_pi", 1, {0}, std::numbers::pi},
        {"_e", 1, {0}, std::numbers::e},
        {"sin(1000*_pi)", 1, {0}, std::sin(at_run_time(1000.0) * std::numbers::pi)},
        {"cos(2*_pi*x)", 1, {0.25}, std::cos(2 * std::numbers::pi * at_run_time(0.25))},
    };
    for (const ValueCase& c : cases) {
        const formula_function f(c.formula, c.n);
        EXPECT_TRUE(same_bits(f.value(c.x), c.expected)) << c.formula << ": " << f.value(c.x);
        EXPECT_EQ(f.name, c.formula);
        EXPECT_EQ(f.dimension, c.n);
    }
}

// rint rounds halves to even, as C's rint does; round rounds them away from zero, as C's round
// does; the other functions are C's of the same name (mod is fmod).
TEST(FormulaFunction, RoundingAndTheFunctionsOfTwoArguments) {
    const double below_half = 0.49999999999999994;  // the largest double below 0.5
    const double odd_beyond_2_52 = 4503599627370497.0;
    const ValueCase cases[] = {
        {"rint(x)", 1, {2.5}, 2.0},
        {"rint(x)", 1, {3.5}, 4.0},
        {"rint(x)", 1, {-2.5}, -2.0},
        {"rint(x)", 1, {-0.4}, -0.0},
        {"rint(x)", 1, {below_half}, 0.0},
        {"rint(x)", 1, {odd_beyond_2_52}, odd_beyond_2_52},
        {"rint(2.5)", 1, {0}, 2.0},
        {"round(x)", 1, {2.5}, 3.0},
        {"round(x)", 1, {-2.5}, -3.0},
        {"round(x)", 1, {below_half}, 0.0},
        {"round(x)", 1, {odd_beyond_2_52}, odd_beyond_2_52},
        {"floor(x)", 1, {-2.5}, -3.0},
        {"floor(x)", 1, {2.5}, 2.0},
        {"ceil(x)", 1, {-2.5}, -2.0},
        {"ceil(x)", 1, {-0.5}, -0.0},
        {"ceil(x)", 1, {2.25}, 3.0},
        {"trunc(x)", 1, {-2.7}, -2.0},
        {"trunc(x)", 1, {2.7}, 2.0},
        {"mod(x,y)", 2, {5.5, 2}, 1.5},
        {"mod(x,y)", 2, {-5.5, 2}, -1.5},
        {"mod(x,y)", 2, {5.5, -2}, 1.5},
        {"pow(x,y)", 2, {2, 10}, 1024.0},
        {"pow(x,y)", 2, {2, -1}, 0.5},
        {"pow(x,y)", 2, {-2, 3}, -8.0},
        {"pow(x,0)", 1, {std::numeric_limits<double>::quiet_NaN()}, 1.0},
        {"floor(x)+ceil(x)+round(x)+trunc(x)+rint(x)", 1, {1.5}, 1.0 + 2.0 + 2.0 + 1.0 + 2.0},
    };
    for (const ValueCase& c : cases) {
        const formula_function f(c.formula, c.n);
        EXPECT_TRUE(same_bits(f.value(c.x), c.expected))
            << c.formula << " at " << c.x[0] << ": " << f.value(c.x);
    }
    EXPECT_TRUE(std::isnan(formula_function("mod(x,0)", 1).value(RealVector{1})));
    EXPECT_TRUE(std::isnan(formula_function("pow(x,1/3)", 1).value(RealVector{-8})));
}

// Outside its domain a function gives NaN, while a pole gives an infinity with its sign: at 0,
// -1/x^2 is -1 over +0. Neither one throws.
TEST(FormulaFunction, PolesAndOutsideTheDomainGiveValuesThatAreNotNumbers) {
    EXPECT_TRUE(std::isnan(formula_function("ln(x)", 1).value(RealVector{-1})));
    EXPECT_TRUE(std::isnan(formula_function("sqrt(x)", 1).value(RealVector{-1})));
    EXPECT_EQ(formula_function("-1/x^2", 1).value(RealVector{0}),
              -std::numeric_limits<double>::infinity());
}

// A point may differ in length from the formula's dimension: with one component x_2 reads as NaN
// and spoils the sum, and the third of three components is left unread.
TEST(FormulaFunction, MissingComponentsAreNotNumbersAndExtraOnesAreIgnored) {
    const formula_function f("x_1+x_2", 2);
    EXPECT_TRUE(std::isnan(f.value(RealVector{1})));
    EXPECT_EQ(f.value(RealVector{1, 2, 100}), 3.0);
}

struct ErrorCase {
    std::string formula;
    std::int32_t n;
    const char* message;
};

TEST(FormulaFunction, FormulasThatDoNotReadSayWhyAndWhere) {
    const ErrorCase cases[] = {
        {"x_1^2+", 2, "Cannot read the function: unexpected end of the formula at position 7."},
        {"sin(x_1", 2, "Cannot read the function: a closing parenthesis is missing at position 8."},
        {"1+)", 1, "Cannot read the function: unexpected parenthesis at position 3."},
        {"foo(x)", 1, "Cannot read the function: unknown name or number \"foo\" at position 1."},
        {"x_1 x_2", 2, "Cannot read the function: unexpected variable \"x_2\" at position 5."},
        {"", 1, "Cannot read the function: the formula is empty."},
        {"  ", 1, "Cannot read the function: the formula is empty."},
        {"x,y", 2, "Cannot read the function: a comma stands outside the arguments of a function."},
        {"\"text\"", 1, "Cannot read the function: text in quotes is not a number at position 7."},
        {"x_3*2", 2, "The function uses x_3, but the points have 2 coordinates."},
        {"x_1+x_99999999999999999999999", 2,
         "The function uses x_99999999999999999999999, but the points have 2 coordinates."},
        {"x+y", 1, "The function uses y, but the points have 1 coordinate."},
        {"x_1+z", 2, "The function uses z, but the points have 2 coordinates."},
        {"x*x_4", 4,
         "The function uses x, but the points have 4 coordinates: with more than 3, write x_1, "
         "x_2 and x_3 instead."},
        {"x_0", 2, "Cannot read the function: unknown name or number \"x_0\" at position 1."},
        {"mod(x)", 1, "Cannot read the function: too few arguments for \"mod\" at position 6."},
        {"pow(x,2,3)", 1,
         "Cannot read the function: too many arguments for \"pow\" at position 10."},
        // muParser would assign: x=x+1 gives x+1 and changes x.
        {"x=x+1", 1,
         "Cannot read the function: an assignment \"=\" at position 2 (write \"==\" to compare)."},
        {"(x<=1)+(y=2)", 2,
         "Cannot read the function: an assignment \"=\" at position 10 (write \"==\" to "
         "compare)."},
        {"x==1?y=2:3", 2,
         "Cannot read the function: an assignment \"=\" at position 7 (write \"==\" to compare)."},
        // muParser would stop reading at a NUL and take a line break as a blank.
        {std::string("x+\0y", 4), 2, "Cannot read the function: a NUL character at position 3."},
        {std::string("\0", 1), 2, "Cannot read the function: a NUL character at position 1."},
        {"x\n+1", 1, "Cannot read the function: a line break at position 2."},
        {"x+1\r\n", 1, "Cannot read the function: a carriage return at position 4."},
        {"\n", 1, "Cannot read the function: a line break at position 1."},
        {std::string(formula_length_limit + 1, ' '), 1,
         "Cannot read the function: it has 65537 characters, and a formula may have at most "
         "65536."},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(formula_problem(c.formula, c.n).value_or("reads"), c.message) << c.formula;
        try {
            const formula_function f(c.formula, c.n);
            ADD_FAILURE() << c.formula << " was read";
        } catch (const formula_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    EXPECT_FALSE(formula_problem("x_1*exp(-(x_1^2+x_2^2))", 2));
}

// A sum of terms (x*y) of about length characters, and the number of its terms.
std::pair<std::string, std::size_t> sum_of_products(std::size_t length) {
    std::string sum = "(x*y)";
    std::size_t terms = 1;
    while (sum.size() + 6 <= length) {
        sum += "+(x*y)";
        ++terms;
    }
    return {sum, terms};
}

// A formula of the longest length reads whole, beyond the 20000 characters muParser's SetExpr
// takes: each of its terms counts, and an error is found at its place.
TEST(FormulaFunction, AFormulaOfTheLongestLengthReadsWhole) {
    auto [sum, terms] = sum_of_products(formula_length_limit);
    sum.resize(formula_length_limit, ' ');
    const formula_function f(sum, 2);
    EXPECT_EQ(f.name, sum);
    EXPECT_EQ(f.value(RealVector{1, 1}), static_cast<double>(terms));
    EXPECT_EQ(terms, 10922U);

    EXPECT_EQ(formula_problem(sum + "+", 2).value_or("reads"),
              "Cannot read the function: it has 65537 characters, and a formula may have at most "
              "65536.");
    const std::string unfinished = sum_of_products(30000).first + "+";
    EXPECT_EQ(formula_problem(unfinished, 2).value_or("reads"),
              "Cannot read the function: unexpected end of the formula at position " +
                  std::to_string(unfinished.size() + 1) + ".");
}

// Points of one, two and three variables, with signed zeros, tiny, huge and missing numbers.
std::vector<RealVector> awkward_points() {
    // The length of each point sets the number of variables of the functions tried on it. The
    // square of 1e300 overflows to infinity, and those of 1e-300 and -1e-310 underflow to 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {{0.3},        {-0.0},        {0.0, -0.0},       {-0.0, 0.7},
            {1, 2},       {-1e-6, 3e-6}, {1e-300, -1e-310}, {0.5, -0.5, 0.25},
            {40, 0},      {1e300, 1},    {nan, 1},          {inf, -0.0},
            {-2, 2, -0.0}};
}

// The built-in functions written out as formulas of n variables.
std::string sum_of_squares(std::size_t n) {
    // For n = 3 this gives x_1^2+x_2^2+x_3^2, added from the left; no parentheses are put around
    // it.
    std::string s;
    for (std::size_t i = 1; i <= n; ++i) {
        s += (i > 1 ? "+x_" : "x_") + std::to_string(i) + "^2";
    }
    return s;
}

TEST(FormulaFunction, TheBuiltInFunctionsAsFormulasAgreeBitForBit) {
    for (const RealVector& x : awkward_points()) {
        const auto n = static_cast<std::int32_t>(x.size());
        // Without these parentheses the minus in exp and the factor 10 in sin would reach only the
        // first square.
        const std::string s = "(" + sum_of_squares(x.size()) + ")";
        std::string f1 = "x_1*exp(-";
        f1 += s;
        f1 += ")";
        std::string f2 = f1;
        f2 += "+sin(10*";
        f2 += s;
        f2 += ")";
        const std::unique_ptr<function> pairs[][2] = {
            {std::make_unique<dome_function>(n), std::make_unique<formula_function>(s, n)},
            {std::make_unique<my_function_1>(n), std::make_unique<formula_function>(f1, n)},
            {std::make_unique<my_function_2>(n), std::make_unique<formula_function>(f2, n)},
        };
        for (const auto& [builtin, formula] : pairs) {
            const double expected = builtin->value(x);
            const double found = formula->value(x);
            // One step of tolerance here, none in the next check: a failure of the second alone
            // means that the value is off by a single step or has the wrong sign of zero.
            EXPECT_LE(ulps_apart(found, expected), 1U) << formula->name;
            // Two NaN values agree whatever their bits, as their sign and payload carry no meaning
            // here.
            EXPECT_TRUE(same_bits(found, expected) || (std::isnan(found) && std::isnan(expected)))
                << formula->name << ": " << found << " against " << expected;
        }
    }
}

// A column's values are those of its points (x, y) one by one: with one variable y is left out,
// with three the third is missing and not a number.
TEST(FormulaFunction, ColumnValuesEqualValueAtEachPoint) {
    const struct {
        const char* text;
        std::int32_t n;
    } cases[] = {
        {"x_1*exp(-(x_1^2+x_2^2))+sin(10*(x_1^2+x_2^2))", 2},
        {"y-x", 2},
        {"3*x-1", 1},
        {"x_1+x_2*x_3", 3},
        {"x_1*x_2+1", 3},
    };
    const std::vector<double> ys{-2, -0.0, 0.0, 0.5, 1e-300, 2};
    for (const auto& c : cases) {
        // x_1*x_2+1 is declared with three variables but never reads the missing third one, unlike
        // x_1+x_2*x_3. For the NaN results too, same_bits asks for equal bits on both paths.
        const formula_function f(c.text, c.n);
        for (const double x : {-2.0, -0.0, 0.75}) {
            std::vector<double> values(ys.size());
            f.column_values(x, ys, values);
            for (std::size_t r = 0; r < ys.size(); ++r) {
                EXPECT_TRUE(same_bits(values[r], f.value_at(std::vector<double>{x, ys[r]})))
                    << c.text << " at " << x << ", " << ys[r] << ": " << values[r];
            }
        }
    }
}

// Several threads evaluate one object at once, by points and by columns, and every value is
// the one a single thread finds.
TEST(FormulaFunction, ThreadsEvaluatingAtOnceEachGetTheirOwnValues) {
    const formula_function f("x_1*exp(-(x_1^2+x_2^2))+sin(10*(x_1^2+x_2^2))", 2);
    EXPECT_TRUE(f.allows_concurrent_evaluation());
    constexpr int thread_count = 4;
    constexpr std::size_t rows = 200;
    std::vector<double> ys(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        ys[r] = -2.0 + 0.02 * static_cast<double>(r);
    }
    // Each thread writes only to its own inner vector, and the outer one has its full size before
    // the first thread starts, so no lock is needed. The first half holds the column values, the
    // second half the point values.
    std::vector<std::vector<double>> found(thread_count, std::vector<double>(2 * rows));
    {
        // The jthreads join when this block ends, so the comparisons below read finished results.
        std::vector<std::jthread> threads;
        threads.reserve(thread_count);
        for (int t = 0; t < thread_count; ++t) {
            // t is captured by value because the loop goes on changing it while the thread runs.
            threads.emplace_back([&, t] {
                auto& mine = found[static_cast<std::size_t>(t)];
                const double x = 0.1 * t;
                for (int repeat = 0; repeat < 20; ++repeat) {
                    f.column_values(x, ys, std::span<double>(mine).first(rows));
                    for (std::size_t r = 0; r < rows; ++r) {
                        mine[rows + r] = f.value(RealVector{x, ys[r]});
                    }
                }
            });
        }
    }
    for (int t = 0; t < thread_count; ++t) {
        const auto& mine = found[static_cast<std::size_t>(t)];
        for (std::size_t r = 0; r < rows; ++r) {
            // 0.1 * t is computed just as in the thread, so both sides use the same x.
            const double expected = f.value(RealVector{0.1 * t, ys[r]});
            EXPECT_TRUE(same_bits(mine[r], expected));
            EXPECT_TRUE(same_bits(mine[rows + r], expected));
        }
    }
}

TEST(FormulaFunction, GradientOfAFormula) {
    // The derivatives at (1, 2) are 2x = 2 and 3. The tolerance is there for the rounding in the
    // difference quotient.
    const RealVector g = gradient(formula_function("x^2+3*y", 2), RealVector{1, 2});
    EXPECT_NEAR(g[0], 2.0, 1e-9);
    EXPECT_NEAR(g[1], 3.0, 1e-9);
}

}  // namespace
}  // namespace lumora
