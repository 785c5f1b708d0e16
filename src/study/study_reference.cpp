/*
 * Looks up the minimum a study can be judged against: the formula's text picks an example of the
 * gallery, and the settings' rectangle then decides which of its minima counts. Any condition that
 * fails gives an empty result.
 */
#include "study/study_reference.h"

#include <algorithm>

#include "problem/examples.h"

namespace lumora {

namespace {

// The corners may come in either order, since each coordinate is tested against the smaller and
// the larger of the two. Points of another dimension, or with a coordinate that is not a number,
// are outside.
bool in_rectangle(const RealVector& point, const RealVector& c0, const RealVector& c1) {
    if (point.size() != c0.size() || point.size() != c1.size()) {
        return false;
    }
    for (std::size_t i = 0; i < point.size(); ++i) {
        if (!(std::min(c0[i], c1[i]) <= point[i] && point[i] <= std::max(c0[i], c1[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<double> known_minimum_of(const Function_Method& settings) {
    constexpr std::int32_t seeks_minimum = 1;
    if (settings.extremum_kind != seeks_minimum || settings.function_index >= 0) {
        return std::nullopt;
    }
    const auto& gallery = example_gallery();
    const auto example =
        std::find_if(gallery.begin(), gallery.end(), [&](const example_problem& candidate) {
            return candidate.formula == settings.function_text;
        });
    if (example == gallery.end()) {
        return std::nullopt;
    }
    // The first minimum inside the rectangle decides; later ones are not looked at.
    for (const known_minimum& minimum : example->minima) {
        if (in_rectangle(minimum.point, settings.first_corner, settings.second_corner)) {
            return minimum.value;
        }
    }
    return std::nullopt;
}

}  // namespace lumora
