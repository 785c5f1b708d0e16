// The grid of the optimum finder finds exactly what a look at every optimum finds: the first
// optimum, in the order found, whose first end point lies closer than the radius.
#include "study/optimum_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace lumora {
namespace {

double distance(const RealVector& a, const RealVector& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The optimum of each point by a look at every optimum found before it.
std::vector<std::uint32_t> optima_by_every_pair(const std::vector<RealVector>& points,
                                                double radius) {
    std::vector<RealVector> firsts;
    std::vector<std::uint32_t> optimum_of;
    for (const RealVector& p : points) {
        std::optional<std::uint32_t> joined;
        for (std::uint32_t k = 0; k < firsts.size() && !joined; ++k) {
            if (distance(p, firsts[k]) < radius) {
                joined = k;
            }
        }
        if (!joined) {
            joined = static_cast<std::uint32_t>(firsts.size());
            firsts.push_back(p);
        }
        optimum_of.push_back(*joined);
    }
    return optimum_of;
}

TEST(OptimumFinder, FindsWhatALookAtEveryOptimumFinds) {
    struct Case {
        const char* label;
        std::size_t dimension;
        double centre;  // the points lie around it
        double spread;  // within this of it in each coordinate
        double radius;
    };
    const Case cases[] = {
        {"one variable", 1, 0.0, 1.0, 0.01},
        {"two variables", 2, 0.0, 1.0, 0.05},
        {"three variables, many optima", 3, 0.0, 1.0, 0.02},
        {"five variables, beyond the grid's three", 5, 0.0, 0.2, 0.1},
        {"a radius at the doubles' spacing far from 0", 3, 1e20, 1e5, 1e4},
        {"a radius far below the doubles' spacing", 2, 1e20, 1e6, 1e-3},
    };
    for (const Case& c : cases) {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> offset(-c.spread, c.spread);
        std::vector<RealVector> points;
        for (int k = 0; k < 600; ++k) {
            RealVector p;
            for (std::size_t i = 0; i < c.dimension; ++i) {
                p.push_back(c.centre + offset(random));
            }
            points.push_back(p);
            if (k % 3 == 0) {
                // A point next to this one, and one that is this very point.
                RealVector near = p;
                near[0] += c.radius * 0.6;
                points.push_back(near);
                points.push_back(p);
            }
        }
        optimum_finder finder(c.radius, false);
        std::vector<std::uint32_t> found;
        found.reserve(points.size());
        for (const RealVector& p : points) {
            found.push_back(finder.add(p, 1.0));
        }
        EXPECT_EQ(found, optima_by_every_pair(points, c.radius)) << c.label;
    }
}

}  // namespace
}  // namespace lumora
