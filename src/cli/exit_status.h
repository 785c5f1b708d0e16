#pragma once

namespace lumora {

// lumora-cli's exit statuses.
enum exit_status : int {
    exit_done = 0,
    exit_output_failed = 1,     // an output could not be written; old files are kept
    exit_input_refused = 2,     // refused before the run; nothing written
    exit_out_of_memory = 3,     // memory ran out, or the run reached --memory-limit
    exit_merge_incomplete = 4,  // --summarize without --partial: shards or runs are missing
    exit_interrupted = 130,     // stopped by Ctrl-C (SIGINT); outputs of the run so far written
};

}  // namespace lumora
