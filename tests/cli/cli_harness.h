#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpers/temporary_directory.h"

namespace lumora::testing {

// What one run of lumora-cli gave.
struct cli_run {
    int status = -1;  // the exit status, or 128 + the signal that ended the program
    int signal = 0;   // the signal that ended the program, if one did
    std::string out;
    std::string err;
};

// How to start lumora-cli: its arguments, passed as they are (no shell), and where its
// standard streams come from and go to.
struct cli_invocation {
    std::vector<std::string> arguments;
    std::filesystem::path standard_input = "/dev/null";
    // Standard output goes here instead of being kept for cli_run::out.
    std::optional<std::filesystem::path> standard_output;
    // Standard error goes here instead of being kept for cli_run::err.
    std::optional<std::filesystem::path> standard_error;
    // Standard output and error, when they go to a file, append to it instead of replacing it.
    bool append_output = false;
    bool append_error = false;
    // Another build of the program, for example one whose writing is slowed down.
    std::optional<std::filesystem::path> program;
    // Programs run before lumora-cli with their own arguments, for example {"prlimit", ...}.
    std::vector<std::string> wrapper;
};

// A started lumora-cli; wait() collects what it gave.
class cli_process {
  public:
    cli_process(int pid, std::filesystem::path out, std::filesystem::path err, bool keep_out,
                bool keep_err);
    cli_process(const cli_process&) = delete;
    cli_process& operator=(const cli_process&) = delete;
    ~cli_process();

    void send_signal(int signal) const;
    cli_run wait();

  private:
    int pid_;
    std::filesystem::path out_;
    std::filesystem::path err_;
    bool keep_out_;
    bool keep_err_;
    bool waited_ = false;
};

// A working directory for the program, with its standard output and error kept beside it.
class cli_workspace {
  public:
    cli_workspace();

    [[nodiscard]] const std::filesystem::path& work() const { return work_; }
    [[nodiscard]] std::filesystem::path file(const std::string& name) const { return work_ / name; }

    cli_run run(const std::vector<std::string>& arguments) const;
    cli_run run(const cli_invocation& invocation) const;
    // Starts the program and returns without waiting for it.
    [[nodiscard]] std::unique_ptr<cli_process> start(const cli_invocation& invocation) const;

    // The names of the files in the working directory, sorted.
    [[nodiscard]] std::vector<std::string> files() const;

  private:
    temporary_directory root_;
    std::filesystem::path work_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);

// The lines of text, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

// The arguments followed by more.
std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more);

}  // namespace lumora::testing
