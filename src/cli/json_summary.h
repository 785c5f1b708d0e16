#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "optimization/run_control.h"

namespace lumora {

class ClumoraDoc;

// What the JSON summary reports of the command line beyond the document.
struct json_inputs {
    std::int32_t function_index = 0;
    std::optional<std::int64_t> seed;
};

// One JSON object describing the document's last run, followed by a line feed: its inputs
// (function, Max/Min, method and parameters, rectangle, start point, seed) and its results
// (point, value, counts, elapsed time, why it ended). Every number reads back as the same
// double; a value that is not finite is written as null, with a sibling field
// "<name>_nonfinite" saying "nan", "inf" or "-inf" (for a list, a list of those texts and
// nulls). The document must hold a run.
std::string json_summary(const ClumoraDoc& doc, const json_inputs& inputs,
                         const run_summary& summary);

// The same for every run of the document (ClumoraDoc::runs), with their summaries in that
// order. Without a comparison, the object above for the one run, byte for byte. For a
// comparison, the first run's object with "runs" added: a list of one object per run made, in
// order, each with its "method", its "parameters" and its "results" as above.
std::string json_summary(const ClumoraDoc& doc, const json_inputs& inputs,
                         const std::vector<run_summary>& summaries, bool compared);

}  // namespace lumora
