#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/real_vector.h"
#include "optimization/method_kind.h"
#include "problem/function_method.h"
#include "problem/method_properties.h"

namespace lumora {

struct optimization_run;

// A problem document: a small JSON file that keeps everything the setup dialog commits, and
// the seed of the random source when one was given, so that the problem can be handed out and
// run again.
inline constexpr std::string_view problem_format_name = "lumora-problem";
inline constexpr std::int64_t problem_format_version = 1;
inline constexpr std::string_view problem_document_extension = ".lumora";

// At most this many bytes of a file are read when it is opened as a document; a document is a
// few kilobytes.
inline constexpr std::size_t problem_document_read_limit = std::size_t{1} << 20U;

// The problem a document holds.
struct problem_document {
    std::int32_t function_index = 0;  // -1 to 2, as the function box's index
    std::string function_text;        // the function box's text
    point_texts points;               // as typed
    std::int32_t extremum_kind = 0;   // 0 "Max", 1 "Min"
    std::int32_t method_index = 0;    // 0 "Cauchy optimization", 1 "Random optimization"
    Cauchy_properties cauchy;
    random_properties random;
    // The methods of a comparison, in order ("methods"); empty for the one of method_index.
    std::vector<method_kind> methods;
    // The further methods' parameters, each under its method's name.
    further_method_parameters further;
    std::optional<std::int64_t> seed;
    // The rectangle the plot of the result shows instead of the problem's (a zoom), as
    // "view": [x0, y0, x1, y1]; none for the whole rectangle, and in documents written before
    // there was a zoom. It changes nothing of the problem.
    std::optional<std::array<RealVector, 2>> view;

    bool operator==(const problem_document&) const = default;
};

// The committed settings as a document's problem, with the given seed. An extremum kind or a
// method index that names no button counts as the one the run driver takes for it (Min, the
// random search).
problem_document problem_of(const Function_Method& settings, std::optional<std::int64_t> seed);

// Commits the problem to the settings as the setup dialog's OK would with these choices: the
// indices and the eight parameters (six, and each method's evaluation budget) are stored, then the
// three point texts and the function text are committed (cut to a field's length; changed texts are
// parsed and set map_outdated). The seed is the caller's to use.
void load_problem(Function_Method& settings, const problem_document& problem);

// The document's JSON text, ending in a line feed. With a run record, its result (point,
// value, steps and why it ended) is added under "last_result" for the reader; it is never read
// back. Throws std::invalid_argument when a text of the problem is not UTF-8, which JSON
// cannot hold.
std::string write_problem_document(const problem_document& problem, const optimization_run* last);

// Why the problem cannot be written (a text that is not UTF-8), or nothing.
std::optional<std::string> unwritable_problem(const problem_document& problem);

// Why the problem cannot be run as it stands, with the message the setup dialog's OK gives: a
// formula that does not read, or that uses a variable its points lack. Nothing otherwise.
std::optional<std::string> unrunnable_problem(const problem_document& problem);

// What opening a file as a document found.
struct opened_document {
    enum class kind {
        problem,     // a document: `problem` holds it
        no_problem,  // an empty file or a file of another kind: nothing to load
        refused,     // a document that cannot be used, or a file that cannot be read: `reason`
    };
    kind found = kind::no_problem;
    problem_document problem;
    std::string reason;
};

// Reads a document's text. A text that is empty or blank, that is not JSON and does not mention
// the format's name, or that is JSON without the format's name under "format" holds no
// problem. A document is refused when its JSON is damaged (the reason gives the line and the
// column), when its version is newer or unknown, or when a field has the wrong type or an
// impossible value. Keys the reader does not know are ignored; a field that is left out keeps
// the value of a new settings record.
opened_document parse_problem_document(std::string_view text);

// Reads the file at path (at most problem_document_read_limit bytes of it) as a document. A
// file that cannot be read is refused with the system's reason; a longer file is treated as
// its first bytes are, a document being refused as too long.
opened_document read_problem_document(const std::filesystem::path& path);

// The message that names a refused document and the reason: "Cannot open the file <path>:
// <reason>."
std::string refused_document_message(std::string_view path, std::string_view reason);

// The note for a file that holds no problem: "<name> holds no problem; nothing was loaded."
std::string no_problem_note(std::string_view name);

}  // namespace lumora
