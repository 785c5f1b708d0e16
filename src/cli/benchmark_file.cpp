/*
 * Writes the first and last lines that frame a benchmark's run file, reads them back, and cuts
 * such a file into one part per study. The header carries the benchmark's fields with a hash of
 * their JSON text, so the order and form in which they are written matter to reading as well.
 * split_benchmark needs a valid header first, then passes the study lines on unparsed, starting a
 * new part at each study header, until the end line. Bad content comes back as a reason in the
 * result rather than as an exception.
 */
#include "cli/benchmark_file.h"

#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "cli/run_file_reader.h"
#include "cli/study_file.h"

namespace lumora {

namespace {

// Ordered, so that the header's key comes first and tells the file's kind from its first bytes.
using json = nlohmann::ordered_json;

// Must stay the first key written: is_benchmark_header compares only the line's opening
// characters.
constexpr const char* header_key = "lumora_benchmark_runs";
constexpr const char* end_key = "lumora_benchmark_end";
constexpr int format_version = 1;

// The order of insertion is part of the format, since the fingerprint is taken over the dumped
// text: the same fields in another order give another hash.
json fields_of(const benchmark_identity& benchmark) {
    json fields;
    fields["problems"] = benchmark.problems;
    json methods = json::array();
    for (const study_method method : benchmark.methods) {
        methods.push_back(study_method_identifier(method));
    }
    fields["methods"] = std::move(methods);
    fields["starts"] = benchmark.starts;
    fields["seed"] = benchmark.seed;
    return fields;
}

// FNV-1a (64 bits) of the fields as written, in hexadecimal.
std::string fingerprint_of(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would make the hash depend on the platform. The multiplication wraps modulo 2^64, as the
        // hash intends.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    std::ostringstream hex;
    // Padded to 16 digits, so a hash of 0xff reads 00000000000000ff and the length is fixed.
    hex << std::hex << std::setw(16) << std::setfill('0') << hash;
    return hex.str();
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// A whole number of 64 bits, checked before it is converted: the library converts a double out
// of range (2^64, 1e20) as it is, and a negative number round to a large one.
std::uint64_t whole_number_of(const json& value, const char* name) {
    // The parser marks only non-negative integers that fit 64 bits as unsigned, so -1, 3.0 and
    // 2^64 all fail here. The exception is caught by the two parsing functions, which turn it into
    // a reason.
    if (!value.is_number_unsigned()) {
        throw std::invalid_argument(std::string(name) +
                                    " that is not a whole number from 0 to 18446744073709551615");
    }
    return value.get<std::uint64_t>();
}

// The reason a library exception gives, without the library's tag "[json.exception...] ".
std::string library_reason(const std::exception& error) {
    const std::string_view what = error.what();
    // Skips the two characters of "] " as well; a message without a tag is kept whole.
    const std::size_t tag_end = what.find("] ");
    return std::string(tag_end == std::string_view::npos ? what : what.substr(tag_end + 2));
}

// The number of problems a benchmark's end line counts, or why it is not one.
std::variant<std::uint64_t, std::string> problems_of_end_line(std::string_view line) {
    try {
        const json object = json::parse(line);
        if (object.at(end_key) != "complete") {
            return std::string("an end line that says \"complete\"");
        }
        return whole_number_of(object.at("problems"), "problems");
    } catch (const json::exception& error) {
        return library_reason(error);
    } catch (const std::invalid_argument& error) {
        return std::string("an end line with ") + error.what();
    }
}

}  // namespace

std::string benchmark_file_header(const benchmark_identity& benchmark, std::uint64_t shard_number,
                                  std::uint64_t shard_count) {
    // Built once, so that the text hashed is the text nested in the header.
    const json fields = fields_of(benchmark);
    json object;
    object[header_key] = format_version;
    object["benchmark"] = fields;
    object["fingerprint"] = fingerprint_of(fields.dump());
    object["shard"] = json::array({shard_number, shard_count});
    return object.dump() + "\n";
}

std::string benchmark_file_end(std::size_t problems) {
    json object;
    object[end_key] = "complete";
    object["problems"] = problems;
    return object.dump() + "\n";
}

// Looks at the prefix without parsing, so a line that passes can still be refused by
// parse_benchmark_header.
bool is_benchmark_header(std::string_view line) {
    return line.starts_with(std::string("{\"") + header_key + "\"");
}

// Gives either a header and an empty problem, or no header and a reason. Reasons are worded to
// follow "a benchmark header with", which split_benchmark puts before them.
benchmark_header_reading parse_benchmark_header(std::string_view line) {
    try {
        const json object = json::parse(line);
        // Checked before the other fields are read, so another version is reported as such and not
        // as a missing or mistyped field.
        if (object.at(header_key) != format_version) {
            return {std::nullopt, "a benchmark file of another format version"};
        }
        const json& fields = object.at("benchmark");
        benchmark_header header;
        header.benchmark.problems = fields.at("problems").get<std::vector<std::string>>();
        for (const json& name : fields.at("methods")) {
            const std::optional<method_kind> kind = method_from_name(name.get<std::string>());
            if (!kind) {
                return {std::nullopt, "a method that is none of lumora's"};
            }
            header.benchmark.methods.push_back(*kind);
        }
        header.benchmark.starts = whole_number_of(fields.at("starts"), "starts");
        header.benchmark.seed = whole_number_of(fields.at("seed"), "seed");
        header.fingerprint = object.at("fingerprint").get<std::string>();
        // Hashes the fields as parsed, in the order they had in the file, so a seed edited from 7
        // to 8 without a new fingerprint is refused.
        if (header.fingerprint != fingerprint_of(fields.dump())) {
            return {std::nullopt, "a fingerprint that is not its fields'"};
        }
        const json& shard = object.at("shard");
        if (!shard.is_array() || shard.size() != 2) {
            return {std::nullopt, "a shard that is not [K, N]"};
        }
        header.shard_number = whole_number_of(shard.at(0), "a shard number");
        header.shard_count = whole_number_of(shard.at(1), "a shard count");
        // Shard 2 of 2 passes; 0 of 2 and 3 of 2 do not. A count of 0 fails with every number.
        if (header.shard_number < 1 || header.shard_number > header.shard_count) {
            return {std::nullopt, "a shard number outside 1 to its count"};
        }
        return {std::move(header), {}};
    } catch (const json::exception& error) {
        return {std::nullopt, library_reason(error)};
    } catch (const std::invalid_argument& error) {
        return {std::nullopt, error.what()};
    }
}

split_benchmark_file split_benchmark(const std::string& path, const std::filesystem::path& folder,
                                     std::size_t file_number) {
    split_benchmark_file split;
    run_file_reader reader(path);
    // Returns a copy of what was gathered so far, so a refused result can still hold a header and
    // parts already written: look at refusal first.
    const auto refuse = [&](const std::string& why) {
        split.refusal = "--summarize " + quoted(path) + ": " + why;
        return split;
    };
    std::optional<std::string> line = reader.next_line();
    if (reader.problem()) {
        return refuse(*reader.problem());
    }
    if (!line || !is_benchmark_header(*line)) {
        return refuse(
            "not a benchmark's run file (it does not begin with a benchmark's header); "
            "give a study's files and a benchmark's files to separate merges.");
    }
    benchmark_header_reading header = parse_benchmark_header(*line);
    if (!header.header) {
        return refuse("line 1: a benchmark header with " + header.problem);
    }
    split.header = std::move(header.header);
    std::ofstream section;
    while ((line = reader.next_line())) {
        // Comes before the end line test, so a second end line is refused too.
        if (split.complete) {
            return refuse("line " + std::to_string(reader.line_number()) +
                          " after the benchmark's end line.");
        }
        if (line->starts_with(std::string("{\"") + end_key + "\"")) {
            // Neither an error nor completion: complete stays false and the studies already split
            // off are kept.
            if (reader.cut()) {
                continue;  // an end line cut short: the file is incomplete
            }
            const std::variant<std::uint64_t, std::string> problems = problems_of_end_line(*line);
            if (const auto* why = std::get_if<std::string>(&problems)) {
                return refuse("line " + std::to_string(reader.line_number()) + ": " + *why + ".");
            }
            // Compares with the studies begun in this file: an end line that counts 3 after 2
            // study headers is refused.
            if (std::get<std::uint64_t>(problems) != split.problem_files.size()) {
                return refuse("line " + std::to_string(reader.line_number()) +
                              ": the end line counts " +
                              std::to_string(std::get<std::uint64_t>(problems)) +
                              " problems; the file holds " +
                              std::to_string(split.problem_files.size()) + ".");
            }
            split.complete = true;
            continue;
        }
        if (kind_of_line(*line) == run_file_line::header) {
            // With 3 problems in the header, a fourth study header stops here, which keeps
            // problem_files to one per problem.
            if (split.problem_files.size() == split.header->benchmark.problems.size()) {
                return refuse("line " + std::to_string(reader.line_number()) +
                              ": more studies than the benchmark has problems.");
            }
            // On the first study nothing is open, so close sets the stream's fail bit; a
            // successful open clears it again.
            section.close();
            // The index is taken before the push and so counts from 0: the first study of file 2
            // goes to 0-2.jsonl. The file number keeps the parts of several files apart in one
            // folder.
            split.problem_files.push_back(folder / (std::to_string(split.problem_files.size()) +
                                                    "-" + std::to_string(file_number) + ".jsonl"));
            section.open(split.problem_files.back(), std::ios::binary);
        } else if (split.problem_files.empty()) {
            return refuse("line " + std::to_string(reader.line_number()) +
                          ": a line before the first study's header.");
        }
        section << *line;
        // A last line that was cut stays without its line feed, so the part ends just as the
        // source does.
        if (!reader.cut()) {
            section << "\n";
        }
        // Also catches an open that failed above, since the fail bit is then still set.
        if (!section) {
            return refuse("its part could not be written to " +
                          quoted(split.problem_files.back().string()) + ".");
        }
    }
    // The loop stops whenever there is no next line, so a reader's problem has to be told from the
    // plain end of the file here.
    if (reader.problem()) {
        return refuse(*reader.problem());
    }
    return split;
}

// Leaves "-" and anything that is not a regular file unread, since reading a pipe would use up its
// content. An empty file gives an empty string, not nullopt.
std::optional<std::string> first_line_of(const std::string& path) {
    std::error_code error;
    if (path == "-" || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string line;
    // A run file's first line is short; a long one is no benchmark header either way.
    constexpr std::size_t longest = 1U << 16U;
    char c = 0;
    // The length is tested before a character is taken, so at most 65536 are kept and a huge file
    // without line feeds is not loaded whole.
    while (line.size() < longest && file.get(c) && c != '\n') {
        line.push_back(c);
    }
    return line;
}

}  // namespace lumora
