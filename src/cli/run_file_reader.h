#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The longest line a run file may hold: a run of about 400,000 variables. A longer one is
// refused, so that an endless line (a device, a file that is not a run file) cannot take all
// memory.
inline constexpr std::size_t run_line_limit = std::size_t{16} << 20U;

// Reads a run file line by line. The file is opened as a problem file is: a FIFO without a
// writer reads as empty instead of blocking the opening. Reading waits for data at most a tenth
// of a second at a time, so that the first Ctrl-C, SIGTERM or SIGHUP ends it.
class run_file_reader {
  public:
    // "-" reads standard input.
    explicit run_file_reader(const std::string& path);
    run_file_reader(const run_file_reader&) = delete;
    run_file_reader& operator=(const run_file_reader&) = delete;
    ~run_file_reader();

    // Why the file cannot be read, if it cannot.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    // The next line, without its line feed, or none at the end of the file or after a failure
    // (see problem()). A last line without a line feed is returned too; cut() then says so.
    std::optional<std::string> next_line();
    // The number of the line last returned, from 1.
    [[nodiscard]] std::uint64_t line_number() const { return line_number_; }
    // Whether the last line returned had no line feed: a file cut short in a line.
    [[nodiscard]] bool cut() const { return cut_; }

  private:
    bool fill();

    int fd_ = -1;
    bool owns_fd_ = false;
    std::optional<std::string> problem_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    bool cut_ = false;
    std::uint64_t line_number_ = 0;
};

}  // namespace lumora
