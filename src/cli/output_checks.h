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

// Whether the outputs can be written, checked before the run so that a refused command line
// costs no run and writes nothing. The message for the first problem found:
// - an output of an empty name;
// - an output whose directory does not exist or is not a directory;
// - an output that names a directory;
// - two outputs that name the same file, compared by identity where both files exist (a hard
//   or symbolic link to the same file counts) and by their absolute paths with links resolved
//   and "." and ".." removed otherwise (a dangling link stands for the file it names).
std::optional<std::string> check_outputs(const std::vector<named_output>& outputs);

}  // namespace lumora
