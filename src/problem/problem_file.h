#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace lumora {

// At most this many bytes at the start of a problem file are read: three lines of any length
// that fit are found, and an endless source without line feeds (a device, a huge binary file)
// cannot keep the reader busy for ever.
inline constexpr std::size_t problem_file_read_limit = std::size_t{64} << 20U;

// The first three lines of a problem file, or why there are none.
struct problem_file_lines {
    std::optional<std::array<std::string, 3>> lines;
    // When lines is empty: the system's reason the file could not be read, or what was missing
    // ("only 2 lines").
    std::string failure;
};

// Reads the first three lines of a problem file, each kept up to its first `keep` bytes (the
// caller cuts them to a field's length).
//
// A line ends at a line feed, which does not belong to it, and a carriage return just before
// the line feed (or just before the end of the file) does not belong to it either, so files
// written with CR LF read the same everywhere. A last line without a line feed counts; an empty
// piece after the last line feed does not; empty lines in between count. A UTF-8 byte-order
// mark at the very start is skipped.
//
// Reading stops at the end of the third line: nothing after it is waited for, so a pipe whose
// writer has sent three lines, or a file that is still growing, is read at once. A FIFO is
// opened without waiting for a writer; with none, it reads as empty.
problem_file_lines read_problem_file_lines(const std::filesystem::path& path, std::size_t keep);

}  // namespace lumora
