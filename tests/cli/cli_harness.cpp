/*
 * Spawns a program in a scratch directory and gathers its exit status and output for the tests.
 * start() builds the child's streams and argument list, and the cli_process it returns owns the
 * child until wait() reaps it; run() does both in one call. Output that isn't redirected goes to
 * two fixed files beside the working directory, so files() doesn't list them. wait() reads and
 * then deletes those files, so one run in a workspace must be waited for before the next starts,
 * and the workspace must outlive its processes.
 */
#include "cli_harness.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

extern char** environ;  // NOLINT(readability-redundant-declaration): posix_spawn wants it

namespace lumora::testing {

namespace {

// posix_spawn's file actions, released with their owner.
class file_actions {
  public:
    file_actions() { posix_spawn_file_actions_init(&actions_); }
    file_actions(const file_actions&) = delete;
    file_actions& operator=(const file_actions&) = delete;
    ~file_actions() { posix_spawn_file_actions_destroy(&actions_); }

    // The child does the opening, so a path that cannot be opened fails the spawn, not this call.
    // The mode counts only when flags create the file.
    void open(int fd, const std::filesystem::path& path, int flags) {
        check(posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0644));
    }
    void change_directory(const std::filesystem::path& path) {
        check(posix_spawn_file_actions_addchdir_np(&actions_, path.c_str()));
    }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    // These functions return the error number instead of setting errno, so it is passed on
    // directly.
    static void check(int error) {
        if (error != 0) {
            throw std::system_error(error, std::generic_category(), "posix_spawn file action");
        }
    }
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

// A file that is missing or cannot be opened gives an empty string, not an exception.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void write_file(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A final line feed adds no empty line, but one in the middle does: "a\n\nb\n" gives "a", ""
    // and "b".
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

cli_workspace::cli_workspace() : work_(root_.path() / "work") {
    std::filesystem::create_directory(work_);
}

cli_run cli_workspace::run(const std::vector<std::string>& arguments) const {
    cli_invocation invocation;
    invocation.arguments = arguments;
    return run(invocation);
}

cli_run cli_workspace::run(const cli_invocation& invocation) const {
    return start(invocation)->wait();
}

std::unique_ptr<cli_process> cli_workspace::start(const cli_invocation& invocation) const {
    const std::filesystem::path out = root_.path() / "stdout";
    const std::filesystem::path err = root_.path() / "stderr";
    constexpr int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
    file_actions actions;
    actions.open(STDIN_FILENO, invocation.standard_input, O_RDONLY);
    constexpr int append_flags = O_WRONLY | O_CREAT | O_APPEND;
    actions.open(STDOUT_FILENO, invocation.standard_output.value_or(out),
                 invocation.append_output ? append_flags : write_flags);
    actions.open(STDERR_FILENO, invocation.standard_error.value_or(err),
                 invocation.append_error ? append_flags : write_flags);
    // File actions run in the order they were added, so relative stream paths are resolved against
    // the test's own directory, before the child moves to work_.
    actions.change_directory(work_);

    // The wrapper comes first and so becomes argv[0]: {"env", "A=1"} runs env, which then starts
    // the program with the arguments.
    std::vector<std::string> words = invocation.wrapper;
    words.emplace_back(invocation.program.value_or(LUMORA_CLI_PATH).string());
    words.insert(words.end(), invocation.arguments.begin(), invocation.arguments.end());
    // These pointers refer into words, which must stay unchanged until the spawn returns.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    // The "p" variant searches PATH, so a wrapper can be named without its directory.
    const int error = posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), environ);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "posix_spawn lumora-cli");
    }
    return std::make_unique<cli_process>(child, out, err, !invocation.standard_output,
                                         !invocation.standard_error);
}

cli_process::cli_process(int pid, std::filesystem::path out, std::filesystem::path err,
                         bool keep_out, bool keep_err)
    : pid_(pid),
      out_(std::move(out)),
      err_(std::move(err)),
      keep_out_(keep_out),
      keep_err_(keep_err) {}

cli_process::~cli_process() {
    // A child nobody waited for, as when an assertion leaves the test early, is killed and reaped
    // here. After wait() the pid may belong to another process, so it is left alone.
    if (!waited_) {
        ::kill(pid_, SIGKILL);
        (void)wait();
    }
}

void cli_process::send_signal(int signal) const {
    ::kill(pid_, signal);
}

cli_run cli_process::wait() {
    int status = 0;
    // A signal handled by the test process can interrupt the wait, which then starts again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    cli_run result;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Death by SIGTERM (15) gives status 143 and signal 15; a program that catches it and exits
    // with 143 gives signal 0.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
    if (keep_out_) {
        result.out = read_file(out_);
    }
    if (keep_err_) {
        result.err = read_file(err_);
    }
    std::error_code ignored;
    // A redirected stream never made its file, so a failed removal is no error.
    std::filesystem::remove(out_, ignored);
    std::filesystem::remove(err_, ignored);
    return result;
}

std::vector<std::string> cli_workspace::files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, and tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace lumora::testing
