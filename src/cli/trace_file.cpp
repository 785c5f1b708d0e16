#include "cli/trace_file.h"

#include <array>
#include <charconv>

namespace lumora {

namespace {

void write_coordinate(std::ostream& stream, double x) {
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, 17);
    stream.write(buffer.data(), result.ptr - buffer.data());
}

}  // namespace

void write_trace(std::ostream& stream, const optimization& result) {
    for (const RealVector& point : result.approximations) {
        const char* separator = "";
        for (const double x : point) {
            stream << separator;
            write_coordinate(stream, x);
            separator = " ";
        }
        stream << "\n";
    }
}

}  // namespace lumora
