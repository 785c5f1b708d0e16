// Reading any bytes as a problem document never fails an invariant: a text holds no problem, is
// refused with a reason, or gives a problem whose indices and mixture the dialogs could hold,
// which loads into settings with three points of one length, at least 1, and which is written
// and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "problem/problem_document.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lumora::opened_document opened = lumora::parse_problem_document(text);
    switch (opened.found) {
        case lumora::opened_document::kind::no_problem:
            return 0;
        case lumora::opened_document::kind::refused:
            check(!opened.reason.empty());
            return 0;
        case lumora::opened_document::kind::problem:
            break;
    }
    const lumora::problem_document& problem = opened.problem;
    check(problem.function_index >= -1 && problem.function_index <= 2);
    check(problem.extremum_kind == 0 || problem.extremum_kind == 1);
    check(problem.method_index == 0 || problem.method_index == 1);
    check(problem.random.mixture >= 0.0 && problem.random.mixture <= 1.0);

    lumora::Function_Method settings;
    lumora::load_problem(settings, problem);
    const std::size_t n = settings.second_corner.size();
    check(n >= 1 && settings.first_corner.size() == n && settings.initial_point.size() == n);

    const lumora::opened_document again =
        lumora::parse_problem_document(lumora::write_problem_document(problem, nullptr));
    check(again.found == lumora::opened_document::kind::problem);
    check(again.problem == problem);
    return 0;
}
