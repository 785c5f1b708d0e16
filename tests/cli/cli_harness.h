#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace lumora::testing {

// What one run of lumora-cli gave.
struct cli_run {
    int status = -1;  // the exit status, or 128 + the signal that ended the program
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
};

// A working directory for the program, with its standard output and error kept beside it.
class cli_workspace {
  public:
    cli_workspace();

    [[nodiscard]] const std::filesystem::path& work() const { return work_; }
    [[nodiscard]] std::filesystem::path file(const std::string& name) const { return work_ / name; }

    cli_run run(const std::vector<std::string>& arguments) const;
    cli_run run(const cli_invocation& invocation) const;

    // The names of the files in the working directory, sorted.
    [[nodiscard]] std::vector<std::string> files() const;

  private:
    temporary_directory root_;
    std::filesystem::path work_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);

}  // namespace lumora::testing
