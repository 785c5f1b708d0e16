#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// An output file named on the command line, with the option that named it.
struct named_output {
    std::string option;  // "--report", "--trace", ...
    std::filesystem::path path;
};

// A file the command line reads, with the option that named it; "-" is standard input.
struct named_input {
    std::string option;  // "--open", "--problem-file", "--summarize"
    std::filesystem::path path;
};

// What a command line reads and writes.
struct command_files {
    std::vector<named_output> outputs;
    std::vector<named_input> inputs;
    // The option whose output goes to standard output in place of the report lines ("--json"
    // for --json -, "--runs" for --runs -), if one does.
    std::optional<std::string> standard_output_option;
};

// Whether the outputs can be written, checked before the run so that a refused command line
// costs no run and writes nothing. The message for the first problem found:
// - an output of an empty name;
// - an output whose directory does not exist or is not a directory;
// - an output that names a directory;
// - two outputs that name the same file;
// - an output that is the same file as an input, which writing it would replace or overwrite,
//   except --save onto the document of --open, which it updates;
// - an output that is the file standard output goes to, when an option has standard output
//   to itself.
// Two names are the same file when they are one file where both exist (a hard or symbolic link
// to it counts, "-" is standard input's file), and when their absolute paths with links resolved
// and "." and ".." removed are equal otherwise (a dangling link stands for the file it names).
// A device that discards what is written to it (/dev/null, /dev/zero) may take any number of
// outputs, and no character device (a terminal, /dev/null) loses what is read from it when it
// is written.
std::optional<std::string> check_outputs(const command_files& files);

// The same for outputs alone.
std::optional<std::string> check_outputs(const std::vector<named_output>& outputs);

}  // namespace lumora
