#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/atomic_output.h"
#include "cli/cli_options.h"
#include "cli/output_checks.h"
#include "optimization/method_kind.h"
#include "optimization/run_control.h"

namespace lumora {

class ClumoraDoc;

// The place in a path of --trace, --values and --steps that takes the method's name.
inline constexpr std::string_view method_placeholder = "{method}";

// path with every method_placeholder replaced by the method's name.
std::string path_for_method(std::string_view path, method_kind method);

// One output of a single problem's runs: its option and file, and the index of the run it shows
// among the methods run (0 for the outputs that show every run or the first).
struct run_output {
    named_output name;
    std::size_t run = 0;
};

// The files the command line asks for when it runs these methods, with the options that name
// them: the report always, the trace, the image, the values, the steps, the JSON summary (not
// one on standard output) and the problem document when asked. The trace, the values and the
// steps take one file per method, named by path_for_method.
std::vector<run_output> run_outputs(const cli_options& options,
                                    const std::vector<method_kind>& methods);
std::vector<named_output> output_files(const cli_options& options,
                                       const std::vector<method_kind>& methods);

// What the runs left besides the document: their summaries in order, and the objective
// evaluations made by the end of each step of all of them in the order they were made (recorded
// for --steps and --chart-x evaluations only).
struct run_record {
    std::vector<run_summary> summaries;
    std::vector<std::uint64_t> step_evaluations;
};

// The files the command line reads: the document of --open, the problem file, and the run files
// of --summarize; "-" for standard input.
std::vector<named_input> input_files(const cli_options& options);

// What a single run reads and writes: output_files and input_files, and --json when it writes
// to standard output.
command_files single_run_files(const cli_options& options, const std::vector<method_kind>& methods);

// Every output file of a command line, opened before the run (see atomic_output) and written
// after it, all or nothing.
class output_set {
  public:
    // The outputs of a single problem's runs (run_outputs).
    output_set(const cli_options& options, const std::vector<method_kind>& methods);
    // These outputs.
    explicit output_set(const std::vector<named_output>& names);

    // When an output could not be opened: tells err which one and why, and returns the exit
    // status. 0 when all of them are open.
    int report_problem(std::ostream& err) const;

    // Writes every output of the document's last runs (ClumoraDoc::runs): each file goes to its
    // temporary file, and only when all of them and standard output are complete are they
    // renamed over their targets; should a rename fail, the files already replaced are put back.
    // Standard output gets the six report lines, or the JSON summary with --json -; with
    // several runs the report lists each: a line "Method: <name>" and its six lines, a blank
    // line between runs. Returns false after telling err which output failed and the system's
    // reason; old files of those names are then untouched and no temporary file is left. The
    // seed in options is the one the run used; it goes into the JSON summary and the problem
    // document. The files of methods that did not run (after a stop or the memory limit) are
    // not written.
    bool write(ClumoraDoc& doc, const cli_options& options, const run_record& record,
               std::ostream& out, std::ostream& err);

    // The same for any contents: file_contents writes the file of an option (its name, such as
    // "--report") to a stream, standard_output writes standard output's part.
    using file_writer = std::function<void(std::ostream& stream, const std::string& option)>;
    using stream_writer = std::function<void(std::ostream& out)>;
    bool write(const file_writer& file_contents, const stream_writer& standard_output,
               std::ostream& out, std::ostream& err);

    // The stream of an output opened for the option, for contents written before write(); a
    // failure shows when write() finishes it. Null when the option has no output.
    std::ostream* stream_of(const std::string& option);

  private:
    struct pending_output {
        named_output name;
        std::unique_ptr<atomic_output> file;
        std::size_t run = 0;
    };
    using run_writer =
        std::function<void(std::ostream& stream, const std::string& option, std::size_t run)>;
    bool write_runs(const run_writer& file_contents, const stream_writer& standard_output,
                    std::ostream& out, std::ostream& err);
    std::vector<pending_output> pending_;
};

}  // namespace lumora
