/*
 * Describes one step of a run as a line of text, for a replay that may go on after this run's path
 * has ended. step_details_line brings k into the path with shown_step, then writes the point from
 * the path and, where the run recorded them, the step's figures.
 */
#include "presentation/step_details.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "optimization/run_control.h"

namespace lumora {

std::size_t shown_step(const optimization_run& run, std::size_t k) {
    const std::size_t size = run.approximations().size();
    // An empty path returns k unchanged, so size - 1 cannot wrap around. With 5 approximations, k
    // = 9 gives 4.
    return size == 0 || k < size ? k : size - 1;
}

std::string step_details_line(const optimization_run& run, std::size_t k) {
    if (run.approximations().empty()) {
        return {};
    }
    const std::size_t step = shown_step(run, k);
    std::ostringstream text;
    // The classic locale keeps the decimal point whatever the global locale is.
    text.imbue(std::locale::classic());
    text << "Step " << grouped_count(step) << " of "
         << grouped_count(run.approximations().size() - 1) << ": (";
    const std::span<const double> point = run.approximations()[step];
    for (std::size_t i = 0; i < point.size(); ++i) {
        text << (i == 0 ? "" : ", ") << point[i];
    }
    text << ")";
    const step_records& records = run.recorded_steps;
    if (step < records.size()) {
        const step_records::step& s = records.at(step);
        text << ", value " << s.value;
        // NaN stands for a step without a gradient norm.
        if (!std::isnan(s.gradient_norm)) {
            text << ", gradient norm " << s.gradient_norm;
        }
        text << ", step length " << s.step_length << ", " << grouped_count(s.evaluations)
             << (s.evaluations == 1 ? " evaluation" : " evaluations");
    }
    return text.str();
}

}  // namespace lumora
