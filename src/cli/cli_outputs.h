#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/atomic_output.h"
#include "cli/cli_options.h"
#include "cli/output_checks.h"
#include "optimization/run_control.h"

namespace lumora {

class ClumoraDoc;

// The files the command line asks for, with the options that name them: the report always,
// the trace, the image, the values, the JSON summary (not one on standard output) and the
// problem document when asked.
std::vector<named_output> output_files(const cli_options& options);

// Every output file of a command line, opened before the run (see atomic_output) and written
// after it, all or nothing.
class output_set {
  public:
    // The outputs of a single run (output_files).
    explicit output_set(const cli_options& options);
    // These outputs.
    explicit output_set(const std::vector<named_output>& names);

    // When an output could not be opened: tells err which one and why, and returns the exit
    // status. 0 when all of them are open.
    int report_problem(std::ostream& err) const;

    // Writes every output of the document's last run: each file goes to its temporary file,
    // and only when all of them and standard output are complete are they renamed over their
    // targets; should a rename fail, the files already replaced are put back. Standard output
    // gets the six report lines, or the JSON summary with --json -. Returns false after
    // telling err which output failed and the system's reason; old files of those names are
    // then untouched and no temporary file is left. The seed in options is the one the run
    // used; it goes into the JSON summary and the problem document.
    bool write(ClumoraDoc& doc, const cli_options& options, const run_summary& summary,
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
    };
    std::vector<pending_output> pending_;
};

}  // namespace lumora
