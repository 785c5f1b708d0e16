#pragma once

#include <cstdint>
#include <vector>

#include "presentation/chart_axes.h"
#include "presentation/line_chart.h"

namespace lumora {

// A value in the units an axis places evenly: the value itself, or its decimal logarithm on a
// log axis. Not a number when the axis cannot show the value: one that is not finite, or one
// not above 0 on a log axis.
double axis_units(axis_scale scale, double value);

// The smallest and largest of the values an axis is to show, in its units.
struct axis_extent {
    double low = 0.0;
    double high = 0.0;
    bool any = false;

    // Takes in a value in the axis's units; one that is not a number is left out.
    void take(double units);
};

// An axis as a chart draws it: the ends in its units, the labelled ticks (at: in its units) and,
// on a log axis of a few decades, the unlabelled ticks at 2, 3, ... 9 times each power of ten.
struct chart_axis_layout {
    axis_scale scale = axis_scale::linear;
    double low = 0.0;
    double high = 1.0;
    std::vector<axis_tick<double>> ticks;
    std::vector<double> minor_ticks;
    bool reversed = false;  // high at the start (left, bottom), low at the end

    // Where units lie between the ends: 0 at low, 1 at high (1 at low, 0 at high reversed).
    [[nodiscard]] double fraction(double units) const;
};

// The axis that shows extent with at most max_ticks labelled ticks (at least 2 are allowed).
// Given ends are kept (one that the axis cannot show counts as not given; reversed ends are
// swapped); the others follow the data, rounded out: on a linear axis to the next multiple of
// the tick spacing, 1, 2 or 5 times a power of ten, on a log axis to a whole power of ten. An
// axis without data spans 0 ... 1 (1 ... 10 on a log axis); equal ends are widened, a linear
// axis's by half their magnitude (by 1 around 0), a log axis's by a decade either way.
// Linear ticks are labelled by value_labels, log ticks, at every 1, 2, 5, 10, ... decades, by
// power_of_ten_labels. Where no such ticks fit among the doubles, the ends are the ticks. A
// reversed axis has the same ends and ticks.
chart_axis_layout fit_chart_axis(const line_chart_axis& axis, const axis_extent& extent,
                                 std::int32_t max_ticks);

}  // namespace lumora
