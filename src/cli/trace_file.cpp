/*
 * Writes the points of an optimization's path, or the objective's values at them, as lines of text
 * through one shared number formatter; an empty path writes nothing.
 */
#include "cli/trace_file.h"

#include <array>
#include <charconv>

namespace lumora {

namespace {

void write_coordinate(std::ostream& stream, double x) {
    // With 17 significant digits the longest finite result has 24 characters, as in
    // -1.2345678901234567e-308, so the buffer has room to spare.
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, 17);
    stream.write(buffer.data(), result.ptr - buffer.data());
}

}  // namespace

void write_trace(std::ostream& stream, const optimization& result) {
    const path_store& path = result.approximations;
    const std::size_t count = path.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char* separator = "";
        for (const double x : path[i]) {
            stream << separator;
            write_coordinate(stream, x);
            separator = " ";
        }
        stream << "\n";
    }
}

void write_values(std::ostream& stream, const optimization& result) {
    const path_store& path = result.approximations;
    const std::size_t count = path.size();
    for (std::size_t i = 0; i < count; ++i) {
        stream << i << " ";
        // The value is computed anew for each line, so result.objective must be set.
        write_coordinate(stream, result.objective->value(path.point(i)));
        stream << "\n";
    }
}

}  // namespace lumora
