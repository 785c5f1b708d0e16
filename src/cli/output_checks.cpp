#include "cli/output_checks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <system_error>
#include <variant>

#include "cli/link_target.h"

namespace lumora {

namespace {

namespace fs = std::filesystem;

std::string in_quotes(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// The directory a file of that path would be created in.
fs::path directory_of(const fs::path& path) {
    // A bare name such as "results.txt" has an empty parent, which would not pass as an existing
    // directory, so "." takes its place.
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

std::optional<std::string> check_place(const named_output& output) {
    if (output.path.empty()) {
        return output.option + " \"\": the name is empty.";
    }
    std::error_code error;
    const fs::path directory = directory_of(output.path);
    // Given an error_code, status does not throw; a failed lookup yields a status for which exists
    // is false.
    const fs::file_status directory_status = fs::status(directory, error);
    if (!fs::exists(directory_status)) {
        return output.option + " " + in_quotes(output.path) + ": the directory " +
               in_quotes(directory) + " does not exist.";
    }
    if (!fs::is_directory(directory_status)) {
        return output.option + " " + in_quotes(output.path) + ": " + in_quotes(directory) +
               " is not a directory.";
    }
    // A file that does not exist yet passes this test, so new outputs are accepted.
    if (fs::is_directory(fs::status(output.path, error))) {
        return output.option + " " + in_quotes(output.path) + " is a directory.";
    }
    return std::nullopt;
}

// The file a name stands for: a symbolic link's target, also where that target does not exist
// yet. A name under /dev/ is taken as it is.
fs::path written_file(const fs::path& path) {
    if (is_device_name(path)) {
        return path;
    }
    const std::variant<fs::path, int> followed = follow_links(path);
    const fs::path* target = std::get_if<fs::path>(&followed);
    // When the links cannot be followed, as in a loop, the name itself is compared.
    return target != nullptr ? *target : path;
}

// Where a name leads: the file's status where it exists, and its absolute path with links
// resolved (empty when the working directory cannot be found).
struct file_place {
    std::optional<struct stat> status;
    fs::path resolved;
};

file_place place_of_file(const fs::path& file) {
    file_place place;
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) {
        place.status = status;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error) {
        return place;
    }
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    place.resolved = (error ? absolute : canonical).lexically_normal();
    return place;
}

// The file a descriptor of this process is open on, if it is open.
file_place place_of_descriptor(int fd) {
    file_place place;
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        place.status = status;
    }
    return place;
}

file_place place_of_output(const fs::path& path) {
    return place_of_file(written_file(path));
}

file_place place_of_input(const fs::path& path) {
    return path == "-" ? place_of_descriptor(STDIN_FILENO) : place_of_file(path);
}

bool same_file(const file_place& a, const file_place& b) {
    if (a.status && b.status) {
        return a.status->st_dev == b.status->st_dev && a.status->st_ino == b.status->st_ino;
    }
    return !a.resolved.empty() && a.resolved == b.resolved;
}

// /dev/null and /dev/zero, the memory devices that take every write and keep nothing.
bool discards_writes(const file_place& place) {
    return place.status && S_ISCHR(place.status->st_mode) &&
           (place.status->st_rdev == makedev(1, 3) || place.status->st_rdev == makedev(1, 5));
}

// Writing a character device (a terminal, /dev/null) takes nothing from what is read from it.
bool is_character_device(const file_place& place) {
    return place.status && S_ISCHR(place.status->st_mode);
}

// Two outputs that would write into one file.
bool shared_by_outputs(const file_place& a, const file_place& b) {
    return same_file(a, b) && !discards_writes(a);
}

std::string input_name(const named_input& input) {
    return input.path == "-" ? input.option + " -" : input.option;
}

std::optional<std::string> check_output_pairs(const std::vector<named_output>& outputs,
                                              const std::vector<file_place>& places) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (shared_by_outputs(places[i], places[j])) {
                return outputs[i].option + " and " + outputs[j].option + " name the same file " +
                       in_quotes(outputs[j].path) + ".";
            }
        }
    }
    return std::nullopt;
}

// An output written where standard output goes mixes with the output that has standard output
// to itself, whatever name leads there (/dev/stdout, /proc/self/fd/1, the file it is redirected
// to).
std::optional<std::string> check_standard_output(const command_files& files,
                                                 const std::vector<file_place>& places) {
    if (!files.standard_output_option) {
        return std::nullopt;
    }
    const file_place standard_output = place_of_descriptor(STDOUT_FILENO);
    for (std::size_t i = 0; i < files.outputs.size(); ++i) {
        if (shared_by_outputs(places[i], standard_output)) {
            return *files.standard_output_option + " - and " + files.outputs[i].option + " " +
                   in_quotes(files.outputs[i].path) + " cannot both write to standard output.";
        }
    }
    return std::nullopt;
}

// An output replaces its file after the run, or overwrites it when it is written directly: an
// input of the same name would be lost.
std::optional<std::string> check_inputs_kept(const command_files& files,
                                             const std::vector<file_place>& places) {
    for (const named_input& input : files.inputs) {
        const file_place input_place = place_of_input(input.path);
        for (std::size_t i = 0; i < files.outputs.size(); ++i) {
            const named_output& output = files.outputs[i];
            // Saving the opened document updates it.
            if (output.option == "--save" && input.option == "--open") {
                continue;
            }
            if (same_file(places[i], input_place) && !is_character_device(input_place)) {
                return output.option + " and " + input_name(input) + " name the same file " +
                       in_quotes(output.path) + ": the output would replace the input.";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_outputs(const command_files& files) {
    for (const named_output& output : files.outputs) {
        if (std::optional<std::string> problem = check_place(output)) {
            return problem;
        }
    }
    std::vector<file_place> places;
    places.reserve(files.outputs.size());
    for (const named_output& output : files.outputs) {
        places.push_back(place_of_output(output.path));
    }
    if (std::optional<std::string> problem = check_output_pairs(files.outputs, places)) {
        return problem;
    }
    if (std::optional<std::string> problem = check_standard_output(files, places)) {
        return problem;
    }
    return check_inputs_kept(files, places);
}

std::optional<std::string> check_outputs(const std::vector<named_output>& outputs) {
    return check_outputs(command_files{outputs, {}, std::nullopt});
}

}  // namespace lumora
