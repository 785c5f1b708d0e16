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
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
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

// The optimum of each point by the finder.
std::vector<std::uint32_t> optima_by_finder(const std::vector<RealVector>& points, double radius) {
    optimum_finder finder(radius, false);
    std::vector<std::uint32_t> found;
    found.reserve(points.size());
    for (const RealVector& p : points) {
        found.push_back(finder.add(p, 1.0));
    }
    return found;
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
        {"five variables", 5, 0.0, 0.2, 0.1},
        {"thirty variables, points a radius or so apart", 30, 0.0, 0.004, 0.01},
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
                // A point next to this one, one that is this very point, and one just within
                // the radius along one coordinate, where the cell's border between the two
                // may lie anywhere.
                RealVector near = p;
                near[0] += c.radius * 0.6;
                points.push_back(near);
                points.push_back(p);
                RealVector edge = p;
                edge[static_cast<std::size_t>(k) % c.dimension] -= c.radius * (1.0 - 0x1p-30);
                points.push_back(edge);
            }
        }
        EXPECT_EQ(optima_by_finder(points, c.radius), optima_by_every_pair(points, c.radius))
            << c.label;
    }
}

// End points of a kind that a grid finds hard: on a lattice (as Rastrigin's optima lie), on
// the cells' borders, sharing all but their last coordinate, and of two dimensions at once.
TEST(OptimumFinder, FindsWhatALookAtEveryOptimumFindsForPointsOnALattice) {
    struct Case {
        const char* label;
        std::size_t dimension;
        double spacing;  // of the lattice
        double jitter;   // each coordinate moved by up to this
        double radius;
    };
    const Case cases[] = {
        {"integers, radius a half", 4, 1.0, 0.0, 0.5},
        {"integers moved a little, radius a half", 4, 1.0, 1e-9, 0.5},
        {"a lattice of the radius's spacing", 3, 0.25, 0.0, 0.25},
        {"a lattice a shade finer than the radius", 6, 0.0999999, 1e-12, 0.1},
    };
    for (const Case& c : cases) {
        std::mt19937_64 random(11);
        std::uniform_int_distribution<int> node(-2, 2);
        std::uniform_real_distribution<double> offset(-c.jitter, c.jitter);
        std::vector<RealVector> points;
        points.reserve(1500);
        for (int k = 0; k < 1500; ++k) {
            RealVector p;
            for (std::size_t i = 0; i < c.dimension; ++i) {
                p.push_back(node(random) * c.spacing + offset(random));
            }
            points.push_back(p);
        }
        EXPECT_EQ(optima_by_finder(points, c.radius), optima_by_every_pair(points, c.radius))
            << c.label;
    }

    // Points that differ in their last coordinate only, then a point of fewer coordinates.
    std::vector<RealVector> points;
    points.reserve(303);
    for (int k = 0; k < 300; ++k) {
        RealVector p = filled_vector(12, 0.5);
        p[11] = 0.001 * k;
        points.push_back(p);
    }
    points.push_back({0.5, 0.5});
    points.push_back({0.5, 0.5005});
    points.push_back(points[7]);
    EXPECT_EQ(optima_by_finder(points, 0.0015), optima_by_every_pair(points, 0.0015))
        << "shared coordinates, two dimensions";
}

}  // namespace
}  // namespace lumora
