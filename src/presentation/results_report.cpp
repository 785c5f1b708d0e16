#include "presentation/results_report.h"

#include <cassert>
#include <fstream>
#include <locale>
#include <sstream>

namespace lumora {

namespace {

// The run's result: its last approximation.
RealVector final_point(const optimization& result) {
    assert(!result.approximations.empty());
    return result.approximations.back();
}

// A fresh text stream with the default formatting, in the classic locale.
std::ostringstream text_stream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

}  // namespace

std::ostream& write_vector(std::ostream& stream, const RealVector& v) {
    stream << "(";
    for (const double x : v) {
        stream << x << " ";
    }
    return stream << ")";
}

std::string vector_text(std::string_view prefix, const RealVector& v) {
    std::ostringstream text = text_stream();
    write_vector(text << prefix, v);
    return text.str();
}

void write_results_report(std::ostream& stream, const optimization& result) {
    const RealVector p = final_point(result);
    const double v = result.objective->value(p);
    stream << "Results:\n";
    stream << "Function name: " << result.objective->name << "\n";
    write_vector(stream << "Hyper rectangle: ", result.rectangle[0]) << "\n";
    write_vector(stream << std::string(17, ' '), result.rectangle[1]) << "\n";
    write_vector(stream << "Extremum at: ", p) << "\n";
    stream << "Function value: " << v << "\n";
}

void write_results_file(const optimization& result, const std::filesystem::path& path) {
    std::ofstream file(path);
    if (!file) {
        return;
    }
    file.imbue(std::locale::classic());
    write_results_report(file, result);
}

std::array<results_block_line, 7> results_block_lines(const optimization& result) {
    const RealVector p = final_point(result);
    const double v = result.objective->value(p);

    std::array<std::string, 7> texts;
    texts[0] = "_________";
    texts[1] = "Results:";
    texts[2] = "Function name: " + result.objective->name;
    texts[3] = vector_text("Hyper rectangle: ", result.rectangle[0]);
    texts[4] = vector_text(std::string(21, ' '), result.rectangle[1]);
    texts[5] = vector_text("Extremum at: ", p);
    {
        std::ostringstream line = text_stream();
        line << "Function value: " << v;
        texts[6] = line.str();
    }

    constexpr std::int32_t block_x = 500;
    constexpr std::int32_t first_y = 20;
    constexpr std::int32_t line_spacing = 20;
    std::array<results_block_line, 7> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = {block_x, first_y + line_spacing * static_cast<std::int32_t>(i),
                    std::move(texts[i])};
    }
    return lines;
}

}  // namespace lumora
