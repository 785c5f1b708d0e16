#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/signal_guard.h"

namespace lumora {

// Why an output cannot be written, found when it is opened, and the exit status that says so.
struct open_problem {
    std::string reason;
    int status = 0;
};

// An output file written whole or not at all. Opening it creates a new temporary file beside
// the target, which proves the directory writable and the name usable before anything is
// computed; finish() flushes it to the disk and closes it, and replace_target() renames it over
// the target, keeping the old file under a temporary name until forget_old_file() or
// undo_replace(). Until then, and whenever a step fails, the target keeps its old contents;
// the temporary files are removed when the object goes away.
//
// A symbolic link is followed to the file it names, which is replaced (a dangling link's target
// is created); the link stays. A name under /dev/ or /proc/self/fd/, and a file that is not a
// regular file (a terminal, a pipe), is written directly: /dev/stdout, /dev/stderr, /dev/fd/N
// and /proc/self/fd/N write to the program's own descriptor, at its position and appending
// where it appends. Only write errors are caught there.
class atomic_output {
  public:
    // Opens the output. A failure is kept: see problem().
    explicit atomic_output(std::filesystem::path target);
    atomic_output(const atomic_output&) = delete;
    atomic_output& operator=(const atomic_output&) = delete;
    ~atomic_output();

    [[nodiscard]] const std::filesystem::path& target() const { return target_; }

    // Why the output could not be opened, if it could not.
    [[nodiscard]] const std::optional<open_problem>& problem() const { return problem_; }

    // Where the contents go. Writes after a failure are dropped.
    std::ostream& stream();

    // Flushes, syncs and closes the temporary file. The system's reason for the first failure,
    // if any step failed since construction.
    std::optional<std::string> finish();

    // Renames the finished temporary file over the target, keeping the old file, if any, under
    // a temporary name. The system's reason on failure.
    std::optional<std::string> replace_target();
    // Puts back what replace_target() replaced: the old file, or no file where none was.
    void undo_replace();
    // Removes the old file kept by replace_target().
    void forget_old_file();

  private:
    class file_buffer;

    void open_direct(const std::filesystem::path& path);
    void open_temporary(const std::filesystem::path& replaced);

    std::filesystem::path target_;         // as named on the command line
    std::filesystem::path replaced_path_;  // the file renamed over: target_ with links followed
    std::filesystem::path temporary_;      // empty when writing to the target directly
    std::filesystem::path old_file_;       // the replaced file's temporary name, if kept
    bool target_existed_ = false;
    std::optional<open_problem> problem_;
    std::unique_ptr<temporary_registration> registration_;
    std::unique_ptr<file_buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    bool replaced_ = false;
};

// Whether a rename may replace a file in a directory: in a sticky directory only the file's
// owner, the directory's owner or the superuser may.
bool may_replace_in(mode_t directory_mode, uid_t directory_owner, uid_t file_owner, uid_t user);

// Makes every write of an output file wait this long first, so that tests can signal the
// program while it writes. Zero, the default, waits not at all.
void pause_writes_for_testing(std::chrono::microseconds pause);

}  // namespace lumora
