#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "presentation/line_chart.h"

namespace lumora {

// The kinds of file a chart is written as.
enum class chart_format { png, svg };

// The kind of file a name asks for, by its extension: ".png" or ".svg" in any case. Nothing for
// any other name.
std::optional<chart_format> chart_format_of(const std::string& path);

// Why a chart cannot be written under this name (its extension asks for no kind lumora writes),
// or nothing.
std::optional<std::string> chart_name_problem(const std::string& path);

// Writes the chart in a format: the bytes of a PNG file, or an SVG document, of the same
// layout. Sets the stream's badbit when the PNG encoder fails.
void write_chart_contents(std::ostream& stream, const line_chart& chart, chart_format format);

// Writes the chart to the file path names, as PNG or SVG by its extension, whole or not at all
// as every output of lumora-cli is (atomic_output): until it is complete the file keeps its old
// contents, and a failure leaves no temporary file. The reason when it cannot be written: the
// name's (chart_name_problem) or the system's.
std::optional<std::string> write_chart(const line_chart& chart, const std::string& path);

}  // namespace lumora
