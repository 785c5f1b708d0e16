/*
 * Collects what the steps of a run looked at in flat coordinate vectors and turns it into one
 * record per step. Data handed during a step stays pending until end_step moves the pending marks
 * up to the vectors' ends, or drop_step cuts the vectors back to the marks. start has to come
 * first with a non-zero dimension, because end_step divides by it. finish comes last and fills in
 * the figures that depend on the final path.
 */
#include "optimization/step_records.h"

#include <cmath>
#include <limits>

#include "optimization/box_steps.h"

namespace lumora {

void step_records::start(std::size_t dimension) {
    clear();
    dimension_ = dimension;
    steps_.push_back(step{});
}

void step_records::clear() {
    dimension_ = 0;
    steps_.clear();
    points_.clear();
    ends_.clear();
    pending_look_ = step_look::none;
    pending_points_ = 0;
    pending_ends_ = 0;
}

void step_records::add_point(std::span<const double> point) {
    // A point that does not fit is left out whole, so the size stays a multiple of the dimension.
    if (points_.size() + point.size() > most_coordinates) {
        return;
    }
    points_.insert(points_.end(), point.begin(), point.end());
}

void step_records::set_ends(std::span<const double> first, std::span<const double> second) {
    // Removes ends set earlier in this step and leaves those of finished steps. If the new pair
    // does not fit, the step has none.
    ends_.resize(pending_ends_);
    if (ends_.size() + first.size() + second.size() > most_coordinates) {
        return;
    }
    ends_.insert(ends_.end(), first.begin(), first.end());
    ends_.insert(ends_.end(), second.begin(), second.end());
}

void step_records::end_step(std::uint64_t evaluations) {
    step kept;
    kept.look = pending_look_;
    // The marks count coordinates, the record counts points: in dimension 2 a mark of 6 gives
    // first_point 3.
    kept.first_point = pending_points_ / dimension_;
    kept.first_end = pending_ends_ / dimension_;
    kept.evaluations = evaluations;
    steps_.push_back(kept);
    pending_look_ = step_look::none;
    pending_points_ = points_.size();
    pending_ends_ = ends_.size();
}

void step_records::drop_step() {
    points_.resize(pending_points_);
    ends_.resize(pending_ends_);
    pending_look_ = step_look::none;
}

void step_records::finish(const path_store& path, const function& objective, bool has_gradient) {
    // The last step's points run to the end of the vector, so uncommitted leftovers would be
    // counted as its own.
    drop_step();
    if (steps_.size() > path.size()) {
        // With 5 steps and a path of 3, the kept data ends where step 3 begins. Its offsets must
        // be read before steps_ shrinks, which destroys that element.
        const step& first_dropped = steps_[path.size()];
        points_.resize(first_dropped.first_point * dimension_);
        ends_.resize(first_dropped.first_end * dimension_);
        steps_.resize(path.size());
    }
    gradient_finder gradient;
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        const std::span<const double> x = path[k];
        step& s = steps_[k];
        s.value = objective.value_at(x);
        s.gradient_norm = has_gradient ? norm(gradient.at(objective, x))
                                       : std::numeric_limits<double>::quiet_NaN();
        s.step_length = k == 0 ? 0.0 : distance(x, path[k - 1]);
    }
}

std::span<const double> step_records::points(std::size_t k) const {
    // A step stores no count: its range ends where the next step's begins. In dimension 2, first
    // points 3 and 5 give coordinates 6 up to, not including, 10.
    const std::size_t first = steps_[k].first_point * dimension_;
    const std::size_t last =
        k + 1 < steps_.size() ? steps_[k + 1].first_point * dimension_ : points_.size();
    return std::span<const double>(points_).subspan(first, last - first);
}

std::span<const double> step_records::ends(std::size_t k) const {
    const std::size_t first = steps_[k].first_end * dimension_;
    const std::size_t last =
        k + 1 < steps_.size() ? steps_[k + 1].first_end * dimension_ : ends_.size();
    return std::span<const double>(ends_).subspan(first, last - first);
}

}  // namespace lumora
