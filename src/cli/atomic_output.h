#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace lumora {

// An output file written whole or not at all. The text goes to a new temporary file beside the
// target; finish() flushes it to the disk and closes it, and replace_target() renames it over
// the target. Until then, and whenever a step fails, the target keeps its old contents; the
// temporary file is removed when the object goes away without replacing the target.
//
// A target that exists and is not a regular file (a terminal, a pipe, /dev/null) cannot be
// replaced: it is written directly, and only write errors are caught.
class atomic_output {
  public:
    // Creates the temporary file. A failure is kept and reported by finish().
    explicit atomic_output(std::filesystem::path target);
    atomic_output(const atomic_output&) = delete;
    atomic_output& operator=(const atomic_output&) = delete;
    ~atomic_output();

    [[nodiscard]] const std::filesystem::path& target() const { return target_; }

    // Where the contents go. Writes after a failure are dropped.
    std::ostream& stream();

    // Flushes, syncs and closes the temporary file. The system's reason for the first failure,
    // if any step failed since construction.
    std::optional<std::string> finish();

    // Renames the finished temporary file over the target. The system's reason on failure.
    std::optional<std::string> replace_target();

  private:
    class file_buffer;

    std::filesystem::path target_;         // as named on the command line
    std::filesystem::path replaced_path_;  // the file renamed over: target_ with links followed
    std::filesystem::path temporary_;      // empty when writing to the target directly
    std::unique_ptr<file_buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    bool replaced_ = false;
};

}  // namespace lumora
