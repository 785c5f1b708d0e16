#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// A study's run file, written as the runs finish rather than all at once at the end: a study
// stopped by a signal, or killed, keeps the runs it finished (the file then lacks its end
// line, which the merge notices). The file is replaced at once, not through a temporary file.
// Lines are passed on at least every 200 ms and whenever 64 KiB are waiting.
class run_file_writer {
  public:
    // "-" writes to standard output.
    explicit run_file_writer(const std::string& path);
    run_file_writer(const run_file_writer&) = delete;
    run_file_writer& operator=(const run_file_writer&) = delete;
    ~run_file_writer();

    // Why the file could not be opened, if it could not.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    void write(std::string_view text);
    // Passes on what waits and closes the file; the system's reason for the first failure.
    std::optional<std::string> finish();

  private:
    void pass_on();

    int fd_ = -1;
    bool owns_fd_ = false;
    std::optional<std::string> problem_;
    std::string waiting_;
    std::chrono::steady_clock::time_point last_passed_ = std::chrono::steady_clock::now();
};

}  // namespace lumora
