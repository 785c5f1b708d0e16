#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/path_store.h"

namespace lumora {

// What kind of points a step looked at.
enum class step_look : std::uint8_t {
    none,         // the start point, or a step that looked at nothing worth showing
    line_search,  // the points a line search evaluated; the ends are the interval searched
    simplex,      // the vertices of the simplex after the step, best first
    trials,       // the trial points of a random step (a sample when there were many)
    direction,    // no points; the ends are the step's start and start + search direction
};

// What each step of a run looked at, taken when run_controls::record_steps asks for it: the
// points of all steps in one flat vector of coordinates, and per step the offsets of its own,
// with the evaluations so far, the value, the gradient's norm and the step's length. Step 0 is
// the start point, so a finished record has one step per element of the path. The methods only
// hand copies of points they compute anyway, so recording changes nothing of the run.
class step_records {
  public:
    // The most trial points a step keeps: the first most_trials - 1 and the one it returns.
    static constexpr std::size_t most_trials = 256;
    // The most coordinates the points and the ends of a run's steps keep (64 MiB each): a long
    // run of many trials per step would otherwise outgrow its own path many times. Points past
    // it are not kept, so the later steps of such a run show none.
    static constexpr std::size_t most_coordinates = std::size_t{8} << 20U;

    struct step {
        step_look look = step_look::none;
        std::size_t first_point = 0;    // index of the step's first point in points()
        std::size_t first_end = 0;      // index of its first end in ends(); 0 or 2 ends a step
        std::uint64_t evaluations = 0;  // objective evaluations of the run by the step's end
        double value = 0.0;             // the objective at the step's approximation
        double gradient_norm = 0.0;     // at the approximation; NaN for a method without one
        double step_length = 0.0;       // distance from the previous approximation; 0 at step 0
    };

    // Before a run of points of this dimension: empty, with the start point as step 0.
    void start(std::size_t dimension);
    [[nodiscard]] bool empty() const { return steps_.empty(); }
    void clear();

    // During a step, from the method.
    void set_look(step_look look) { pending_look_ = look; }
    void add_point(std::span<const double> point);
    // The two ends (interval, or start and direction tip); a later call replaces them.
    void set_ends(std::span<const double> first, std::span<const double> second);

    // After a step: keeps what the step handed as the next step, with the run's evaluations.
    void end_step(std::uint64_t evaluations);
    // After a step that was abandoned: drops what it handed.
    void drop_step();

    // After the run: the values, gradient norms and step lengths of every step, from the path
    // as it ended (a method may reorder its last elements). Evaluates the objective itself,
    // not the run's counter, so the run's counts are untouched. Steps beyond the path are
    // dropped.
    void finish(const path_store& path, const function& objective, bool has_gradient);

    [[nodiscard]] std::size_t dimension() const { return dimension_; }
    [[nodiscard]] std::size_t size() const { return steps_.size(); }
    [[nodiscard]] const step& at(std::size_t k) const { return steps_[k]; }
    // The points and ends of step k, as flat coordinates (dimension() per point).
    [[nodiscard]] std::span<const double> points(std::size_t k) const;
    [[nodiscard]] std::span<const double> ends(std::size_t k) const;
    [[nodiscard]] std::size_t point_count(std::size_t k) const {
        return dimension_ == 0 ? 0 : points(k).size() / dimension_;
    }

  private:
    std::size_t dimension_ = 0;
    std::vector<step> steps_;
    std::vector<double> points_;
    std::vector<double> ends_;
    step_look pending_look_ = step_look::none;
    std::size_t pending_points_ = 0;  // size of points_ when the step under way began
    std::size_t pending_ends_ = 0;
};

}  // namespace lumora
