#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace lumora {

// Only this many bytes at the start of a problem file are read; a file is taken as if it ended
// there. Its three lines are tiny, so this only bounds the work a huge or endless file (a
// device, binary data without line feeds) can cause.
inline constexpr std::size_t problem_file_read_limit = 1U << 20U;

// The first three lines of a problem file, each kept up to its first `keep` bytes (the caller
// cuts them to a field's length).
//
// A line ends at a line feed, which does not belong to it, and a carriage return just before
// the line feed (or just before the end of the file) does not belong to it either, so files
// written with CR LF read the same everywhere. A last line without a line feed counts; an empty
// piece after the last line feed does not; empty lines in between count. Reading stops as soon
// as the third line has begun, so lines after it are never read.
//
// Nothing when the file cannot be opened or has fewer than three lines.
std::optional<std::array<std::string, 3>> read_problem_file_lines(const std::filesystem::path& path,
                                                                  std::size_t keep);

}  // namespace lumora
