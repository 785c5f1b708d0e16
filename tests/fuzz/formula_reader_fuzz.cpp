// Any text, as the function box gives it (a formula is taken whole), either reads as a formula,
// whose value can then be taken anywhere, or is refused with a message; nothing else happens. A
// text beyond the formula's limit is always refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/formula_function.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the dimension, 1 to 4; the rest is the text.
    const auto n = static_cast<std::int32_t>(data[0] % 4U + 1U);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<std::string> problem = lumora::formula_problem(text, n);
    if (text.size() > lumora::formula_length_limit && !problem) {
        std::abort();  // read although too long
    }
    try {
        const lumora::formula_function f(text, n);
        if (problem) {
            std::abort();  // read although refused
        }
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const double component : {0.0, -1.5, 1e300, inf, nan}) {
            static_cast<void>(f.value(lumora::filled_vector(n, component)));
        }
        if (f.name != text) {
            std::abort();
        }
    } catch (const lumora::formula_error& error) {
        if (!problem || *problem != error.what() || problem->empty()) {
            std::abort();
        }
    }
    return 0;
}
