/*
 * Looks for reasons to refuse a set of output names before a run. check_outputs first puts each
 * name through check_place and then compares the names pairwise with same_file, returning the
 * first message it gets. The pairs are therefore compared only when every name has an existing
 * directory and is not itself a directory.
 */
#include "cli/output_checks.h"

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

bool same_file(const fs::path& named_a, const fs::path& named_b) {
    const fs::path a = written_file(named_a);
    const fs::path b = written_file(named_b);
    std::error_code error;
    // equivalent compares the identity of the files, which finds hard links too, but it needs
    // existing files. If it reports an error, the paths are compared instead.
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool equivalent = fs::equivalent(a, b, error);
        if (!error) {
            return equivalent;
        }
    }
    // weakly_canonical resolves the part of a path that exists and keeps the rest, so names of
    // files still to be created can be compared: "out/../a.txt" matches "a.txt" when out is a
    // plain directory here.
    const fs::path normal_a = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path normal_b = fs::weakly_canonical(fs::absolute(b, error), error);
    return normal_a.lexically_normal() == normal_b.lexically_normal();
}

}  // namespace

std::optional<std::string> check_outputs(const std::vector<named_output>& outputs) {
    for (const named_output& output : outputs) {
        if (std::optional<std::string> problem = check_place(output)) {
            return problem;
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // Starting after i compares each pair once and never a name with itself: three outputs
        // give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (same_file(outputs[i].path, outputs[j].path)) {
                return outputs[i].option + " and " + outputs[j].option + " name the same file " +
                       in_quotes(outputs[j].path) + ".";
            }
        }
    }
    return std::nullopt;
}

}  // namespace lumora
