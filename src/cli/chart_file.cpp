/*
 * Chooses a chart's file format by the extension of its name and writes the chart in that format.
 * write_chart refuses a bad name before it touches any file, lets write_chart_contents lay out and
 * encode the chart into the stream of an atomic_output, and then puts the result in the target's
 * place.
 */
#include "cli/chart_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "cli/atomic_output.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/line_chart_layout.h"
#include "presentation/png_export.h"

namespace lumora {

namespace {

std::string lower_case(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so the characters pass through
    // unsigned char.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<chart_format> chart_format_of(const std::string& path) {
    // "plots/Run.PNG" gives ".png" here. A name that is nothing but ".png" has no extension for
    // std::filesystem and so no format.
    const std::string extension = lower_case(std::filesystem::path(path).extension().string());
    if (extension == ".png") {
        return chart_format::png;
    }
    if (extension == ".svg") {
        return chart_format::svg;
    }
    return std::nullopt;
}

std::optional<std::string> chart_name_problem(const std::string& path) {
    if (chart_format_of(path)) {
        return std::nullopt;
    }
    return "a chart is written as PNG or SVG: the name must end in .png or .svg";
}

void write_chart_contents(std::ostream& stream, const line_chart& chart, chart_format format) {
    const line_chart_layout layout = lay_out_line_chart(chart);
    if (format == chart_format::svg) {
        stream << line_chart_svg(layout);
        return;
    }
    const std::optional<std::vector<std::uint8_t>> png = encode_png(draw_line_chart(layout));
    if (!png) {
        // Nothing is returned from here, so the stream's state is what carries the failure to the
        // caller.
        stream.setstate(std::ios::badbit);
        return;
    }
    stream.write(reinterpret_cast<const char*>(png->data()),
                 static_cast<std::streamsize>(png->size()));
}

std::optional<std::string> write_chart(const line_chart& chart, const std::string& path) {
    if (std::optional<std::string> problem = chart_name_problem(path)) {
        return problem;
    }
    atomic_output output(path);
    if (const std::optional<open_problem>& problem = output.problem()) {
        return problem->reason;
    }
    // chart_format_of has a value here, since chart_name_problem accepted the same path.
    write_chart_contents(output.stream(), chart, *chart_format_of(path));
    // The order matters: the new contents are finished before they replace the target, and the old
    // file is given up after the replacement succeeded.
    if (std::optional<std::string> reason = output.finish()) {
        return reason;
    }
    if (std::optional<std::string> reason = output.replace_target()) {
        return reason;
    }
    output.forget_old_file();
    return std::nullopt;
}

}  // namespace lumora
