/*
 * Writes runs as JSON lines, reads them back, and writes a study's summary and runtime curves as
 * JSON. parse_run_line reads a line in one of two ways: run_line_scanner takes the exact form
 * run_line writes, and what it declines goes to the JSON reader; both results pass checked_run.
 * run_line_value is a shorter pass that stops after the value. The scanner and run_line_value
 * follow the order of keys in run_line and put_record, so a change there has to be made in them
 * too, or lines fall to the slower reader.
 */
#include "cli/study_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>

#include "cli/json_numbers.h"
#include "cli/json_summary.h"

namespace lumora {

namespace {

using json = nlohmann::ordered_json;

// The reading side of put_number and put_vector. Throws json's exceptions on a wrong type.
double number_from(const json& value, const json* nonfinite) {
    if (!value.is_null()) {
        if (!value.is_number()) {
            throw std::invalid_argument("a number");
        }
        return value.get<double>();
    }
    // JSON has no NaN or infinity, so such a value is null with its name kept beside it. A null
    // without a name ends at the throw below; it is not taken as NaN.
    const std::string name = nonfinite != nullptr ? nonfinite->get<std::string>() : "";
    if (name == "nan") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (name == "inf") {
        return std::numeric_limits<double>::infinity();
    }
    if (name == "-inf") {
        return -std::numeric_limits<double>::infinity();
    }
    throw std::invalid_argument("a number or null with \"nan\", \"inf\" or \"-inf\"");
}

// Minus infinity under the name "value" is read from "value": null and "value_nonfinite": "-inf".
// For a finite number the second key is normally absent, and it is not looked at if present.
double get_number(const json& object, const std::string& name) {
    const auto nonfinite = object.find(name + "_nonfinite");
    return number_from(object.at(name), nonfinite != object.end() ? &*nonfinite : nullptr);
}

RealVector get_vector(const json& object, const std::string& name) {
    const json& values = object.at(name);
    const auto nonfinite = object.find(name + "_nonfinite");
    if (!values.is_array() || values.empty()) {
        throw std::invalid_argument(name + " as a list of numbers");
    }
    RealVector v;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The names form a list parallel to the values, so entry i belongs to value i. A list that
        // is too short makes at() throw, and the line is refused.
        const json* name_of = nonfinite != object.end() ? &nonfinite->at(i) : nullptr;
        v.push_back(number_from(values[i], name_of));
    }
    return v;
}

// Refuses -1, 1.5 and 2.0 alike, since the library would convert them without complaint.
std::uint64_t get_count(const json& object, const std::string& name) {
    const json& value = object.at(name);
    if (!value.is_number_unsigned()) {
        throw std::invalid_argument(name + " as a whole number, 0 or more");
    }
    return value.get<std::uint64_t>();
}

// Every reason of all_run_ends by its identifier, so that a reason added to the program reads
// back without a list of its own here.
std::optional<run_end> run_end_from(std::string_view identifier) {
    for (const run_end reason : all_run_ends) {
        if (run_end_identifier(reason) == identifier) {
            return reason;
        }
    }
    return std::nullopt;
}

// The reason a library exception gives, without the library's tag "[json.exception...] ".
std::string library_reason(const std::exception& error) {
    const std::string_view what = error.what();
    const std::size_t tag_end = what.find("] ");
    return std::string(tag_end == std::string_view::npos ? what : what.substr(tag_end + 2));
}

// Reads the lines run_line writes, in their exact form, without building a JSON document: a
// merge of millions of lines spends most of its time here. Anything else (blanks, another
// order of the keys, a value that is not finite) is left to the JSON reader.
class run_line_scanner {
  public:
    // Holds a view and no copy, so the line's text has to outlive the scanner.
    explicit run_line_scanner(std::string_view line) : rest_(line) {}

    // Each helper takes what it recognizes off the front of rest_ and returns true. A failed
    // literal leaves rest_ as it was, so optional keys can be tried in turn; any other failure
    // ends the scan. An empty result means that the line is not in the exact form, not that it is
    // wrong.
    std::optional<study_run> scan() {
        study_run run;
        if (!literal("{\"index\":") || !count(run.index) || !literal(",\"method\":\"")) {
            return std::nullopt;
        }
        // The closing quote is part of the literal, so a longer name with the same beginning does
        // not match. Lines of the further methods are declined here and go to the JSON reader.
        if (literal("cauchy\"")) {
            run.method = study_method::cauchy;
        } else if (literal("random\"")) {
            run.method = study_method::random;
        } else {
            return std::nullopt;
        }
        if (!literal(",\"start\":") || !vector(run.start)) {
            return std::nullopt;
        }
        if (literal(",\"seed\":")) {
            std::uint64_t seed = 0;
            // A seed above 32 bits is not cut down but left to the JSON reader, which names the
            // fault.
            if (!count(seed) || seed > std::numeric_limits<std::uint32_t>::max()) {
                return std::nullopt;
            }
            run.seed = static_cast<std::uint32_t>(seed);
        }
        // When the key is absent the condition is false at once and the run keeps its default
        // budget; a key without a valid count ends the scan.
        if (literal(",\"max_evaluations\":") && !count(run.max_evaluations)) {
            return std::nullopt;
        }
        std::string_view reason;
        // The operands run from left to right in the order of the line, and the first failure
        // stops the rest. Nothing may follow the closing brace, so a line passed with its line
        // feed still on it is declined and takes the slower way.
        if (!literal(",\"point\":") || !vector(run.point) || !literal(",\"value\":") ||
            !number(run.value) || !literal(",\"step_count\":") || !count(run.step_count) ||
            !literal(",\"evaluation_count\":") || !count(run.evaluation_count) ||
            !literal(",\"end_reason\":\"") || !identifier(reason) || !record(run.record) ||
            !literal("}") || !rest_.empty()) {
            return std::nullopt;
        }
        const std::optional<run_end> end = run_end_from(reason);
        if (!end) {
            return std::nullopt;
        }
        run.end_reason = *end;
        return run;
    }

  private:
    // The record's fields, when the line has them; a value that is not finite is left to the
    // JSON reader.
    bool record(target_record& r) {
        // "hits" and "trail" exclude each other. With neither, the function returns true without
        // reading anything, and the caller then expects the closing brace.
        if (literal(",\"hits\":[")) {
            // An empty list is a run that reached none of the targets, which is not the same as a
            // run without a record.
            if (!literal("]")) {
                do {
                    std::uint64_t hit = 0;
                    // put_record stops at the first 0, so a 0 in the list is not its form; the
                    // JSON reader then refuses it with a message.
                    if (!count(hit) || hit == 0) {
                        return false;
                    }
                    r.first_hits.push_back(hit);
                } while (literal(","));
                if (!literal("]")) {
                    return false;
                }
            }
            if (r.first_hits.size() > target_count) {
                return false;
            }
            // Puts back the zeros put_record left out: hits of 3 and 7 become 3, 7 and then 0 up
            // to target_count entries.
            r.first_hits.resize(target_count, 0);
            if (!literal(",\"final_best\":") || !number(r.final_best)) {
                return false;
            }
        } else if (literal(",\"trail\":[")) {
            // Takes one pair per turn and goes on as long as a comma follows. An empty trail skips
            // the loop and meets the closing bracket at once.
            while (literal("[")) {
                trail_point point;
                std::int64_t level = 0;
                // The level may be negative, so it is read as a signed 64-bit number and held to
                // 32 bits before the cast.
                if (!signed_count(level) || !literal(",") || !count(point.evaluation) ||
                    !literal("]") || level < std::numeric_limits<std::int32_t>::min() ||
                    level > std::numeric_limits<std::int32_t>::max()) {
                    return false;
                }
                point.level = static_cast<std::int32_t>(level);
                r.trail.push_back(point);
                if (!literal(",")) {
                    break;
                }
            }
            if (!literal("]") || !literal(",\"final_best\":") || !number(r.final_best) ||
                !literal(",\"final_evaluation\":") || !count(r.final_evaluation)) {
                return false;
            }
        } else {
            return true;
        }
        if (literal(",\"budget_best\":")) {
            RealVector values;
            // The size is checked after reading, so a list that is too long goes to the JSON
            // reader, whose message states the limit.
            if (!vector(values) || values.size() > fixed_budgets.size()) {
                return false;
            }
            r.budget_best.assign(values.begin(), values.end());
        }
        return true;
    }

    // As count, but from_chars takes a minus sign for a signed type.
    bool signed_count(std::int64_t& value) {
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (error != std::errc() || end == rest_.data()) {
            return false;
        }
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }

    // Of a length known at compile time, so that the compare is a few instructions rather than
    // a call: a merge makes some thirty of them per line.
    template <std::size_t N>
    bool literal(const char (&text)[N]) {
        // N counts the terminating zero of the string literal, which is not in the line.
        constexpr std::size_t length = N - 1;
        // The length is tested first, because memcmp would otherwise read past the end of the
        // line.
        if (rest_.size() < length || std::memcmp(rest_.data(), text, length) != 0) {
            return false;
        }
        rest_.remove_prefix(length);
        return true;
    }

    bool count(std::uint64_t& value) {
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        // from_chars reports both a missing digit and a number beyond 64 bits as an error. For an
        // unsigned type it takes no minus sign, so -1 fails too.
        if (error != std::errc() || end == rest_.data()) {
            return false;
        }
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }

    // A JSON number: from_chars alone would also take "inf", "nan" and hexadecimal digits.
    bool number(double& value) {
        if (rest_.empty() || (rest_[0] != '-' && (rest_[0] < '0' || rest_[0] > '9'))) {
            return false;
        }
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value,
                                                  std::chars_format::general);
        // "-inf" passes the test of the first character and is stopped by isfinite; 1e999 is
        // stopped by the range error. What follows the number is not checked here but by the next
        // literal.
        if (error != std::errc() || !std::isfinite(value)) {
            return false;
        }
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }

    // Needs at least one number, like get_vector. A null standing for a value that is not finite
    // fails in number and sends the whole line to the JSON reader.
    bool vector(RealVector& v) {
        if (!literal("[")) {
            return false;
        }
        do {
            double x = 0.0;
            if (!number(x)) {
                return false;
            }
            v.push_back(x);
        } while (literal(","));
        return literal("]");
    }

    // Takes the text up to the next quote and the quote itself. Escapes are not decoded; a text
    // that is no known identifier fails in run_end_from. The view points into the line.
    bool identifier(std::string_view& text) {
        const std::size_t quote = rest_.find('"');
        if (quote == std::string_view::npos) {
            return false;
        }
        text = rest_.substr(0, quote);
        rest_.remove_prefix(quote + 1);
        return true;
    }

    // The part of the line not read yet; every helper shortens it from the front.
    std::string_view rest_;
};

// A run's record: "hits" (the evaluation of the first hit of each target, 0 for never) or
// "trail" ([level, evaluation] pairs) with "final_evaluation"; then "final_best" and
// "budget_best", values as the minimum is sought. Nothing for a run without a record.
void put_record(json& object, const target_record& record) {
    // Writing no key at all keeps a run without a record apart from one whose list of hits is
    // empty.
    if (record.empty()) {
        return;
    }
    if (!record.first_hits.empty()) {
        // The targets reached are the first ones: the never reached ones (0) are left out.
        json hits = json::array();
        for (const std::uint64_t hit : record.first_hits) {
            if (hit == 0) {
                break;
            }
            hits.push_back(hit);
        }
        object["hits"] = std::move(hits);
    } else {
        json trail = json::array();
        for (const trail_point& point : record.trail) {
            trail.push_back(json::array({point.level, point.evaluation}));
        }
        object["trail"] = std::move(trail);
    }
    put_number(object, "final_best", record.final_best);
    // Goes with the trail alone, and between "final_best" and "budget_best", which is where the
    // scanner expects it.
    if (record.first_hits.empty()) {
        object["final_evaluation"] = record.final_evaluation;
    }
    if (!record.budget_best.empty()) {
        put_vector(object, "budget_best", record.budget_best);
    }
}

// The record put_record writes; none when the line has none (an older lumora-cli's).
target_record get_record(const json& object) {
    // Which key is present decides the form of the record, "hits" before "trail". With a record,
    // "final_best" is required, while "budget_best" may be missing.
    target_record record;
    if (object.contains("hits")) {
        // Whole numbers only: the library would truncate 1.5, wrap -1 round to 2^64 - 1 and
        // convert 2^64, read as a double, out of range.
        const json& hits = object.at("hits");
        if (!hits.is_array() || hits.size() > target_count ||
            !std::all_of(hits.begin(), hits.end(), [](const json& hit) {
                return hit.is_number_unsigned() && hit.get<std::uint64_t>() > 0;
            })) {
            throw std::invalid_argument("hits as a list of at most 51 whole numbers above 0");
        }
        record.first_hits = hits.get<std::vector<std::uint64_t>>();
        // Zero again means not reached, so a record read back has an entry for each target as
        // before it was written.
        record.first_hits.resize(target_count, 0);
    } else if (object.contains("trail")) {
        for (const json& point : object.at("trail")) {
            if (!point.is_array() || point.size() != 2 || !point[0].is_number_integer()) {
                throw std::invalid_argument("trail as a list of [level, evaluation] pairs");
            }
            // Read at 64 bits first, so that a level outside 32 bits is refused and not wrapped by
            // the cast below.
            const auto level = point[0].get<std::int64_t>();
            if (level < std::numeric_limits<std::int32_t>::min() ||
                level > std::numeric_limits<std::int32_t>::max() ||
                !point[1].is_number_unsigned()) {
                throw std::invalid_argument("trail as a list of [level, evaluation] pairs");
            }
            record.trail.push_back(
                {static_cast<std::int32_t>(level), point[1].get<std::uint64_t>()});
        }
        record.final_evaluation = get_count(object, "final_evaluation");
    } else {
        return record;
    }
    record.final_best = get_number(object, "final_best");
    if (object.contains("budget_best")) {
        const RealVector values = get_vector(object, "budget_best");
        record.budget_best.assign(values.begin(), values.end());
        if (record.budget_best.size() > fixed_budgets.size()) {
            throw std::invalid_argument("budget_best of at most 8 values");
        }
    }
    return record;
}

// An absent value becomes null and does not disappear, so the entries after it keep their places
// in the list.
json optional_number(const std::optional<double>& x) {
    return x ? json(*x) : json(nullptr);
}

// The runtime curves: f_opt, the targets' distances, and per method the ECDF's steps, the
// average runtime and the runs' successes per target, and the fixed-budget counts.
json curves_json(const runtime_curves& curves) {
    json c;
    put_number(c, "f_opt", curves.f_opt);
    json deltas = json::array();
    // The lists over the targets share this index: entry k of "target_deltas" is the distance that
    // entry k of each method's "art" belongs to.
    for (std::size_t k = 0; k < target_count; ++k) {
        deltas.push_back(target_delta(k));
    }
    c["target_deltas"] = std::move(deltas);
    c["budgets"] = fixed_budgets;
    c["runs_without_record"] = curves.runs_without_record;
    json methods = json::array();
    for (const method_curves& method : curves.methods) {
        json m;
        m["method"] = study_method_identifier(method.method);
        m["runs"] = method.runs;
        m["max_evaluations"] = method.max_evaluations;
        json ecdf = json::array();
        for (const curve_step& step : ecdf_steps(method)) {
            ecdf.push_back(json::array({step.evaluations, step.fraction}));
        }
        m["ecdf"] = std::move(ecdf);
        json art = json::array();
        for (std::size_t k = 0; k < target_count; ++k) {
            // A target without an average runtime gives null here, which keeps the following
            // entries in step with the distances.
            art.push_back(optional_number(method.average_runtime(k)));
        }
        m["art"] = std::move(art);
        m["successes"] = method.successes;
        json at_budget = json::array();
        for (const auto& counts : method.at_budget) {
            at_budget.push_back(counts);
        }
        m["reached_at_budget"] = std::move(at_budget);
        methods.push_back(std::move(m));
    }
    c["methods"] = std::move(methods);
    return c;
}

}  // namespace

// One compact object without blanks, ended by a line feed. The order of the keys is the form that
// the scanner and run_line_value recognize.
std::string run_line(const study_run& run) {
    json object;
    object["index"] = run.index;
    object["method"] = study_method_identifier(run.method);
    put_vector(object, "start", run.start);
    // The key is left out for a run without a seed, so that the absence survives reading; a seed
    // of 0 is written like any other.
    if (run.seed) {
        object["seed"] = *run.seed;
    }
    object["max_evaluations"] = run.max_evaluations;
    put_vector(object, "point", run.point);
    put_number(object, "value", run.value);
    object["step_count"] = run.step_count;
    object["evaluation_count"] = run.evaluation_count;
    object["end_reason"] = run_end_identifier(run.end_reason);
    put_record(object, run.record);
    return object.dump() + "\n";
}

// Steps over the fields before the value without converting them, and falls back to parse_run_line
// when the line is not in the expected form. The quick way looks no further than the "step_count"
// key, so a value returned says nothing about the rest of the line.
std::optional<double> run_line_value(std::string_view line) {
    std::string_view rest = line;
    const auto literal = [&rest](std::string_view text) {
        if (!rest.starts_with(text)) {
            return false;
        }
        rest.remove_prefix(text.size());
        return true;
    };
    // Skips to just after the next stop, which the skipped numbers and names do not hold.
    const auto past = [&rest](char stop) {
        const std::size_t at = rest.find(stop);
        if (at == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(at + 1);
        return true;
    };
    // Steps over a whole number without reading it. It also accepts no digits at all, as its job
    // is just to reach the next key.
    const auto digits = [&rest] {
        const std::size_t end = rest.find_first_not_of("0123456789");
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    };
    bool in_form = literal("{\"index\":");
    if (in_form) {
        digits();
        // The method is skipped by its quotes and not compared, so the lines of every method can
        // take the quick way, unlike in the scanner.
        in_form = literal(",\"method\":\"") && past('"') && literal(",\"start\":[") && past(']');
    }
    if (in_form && literal(",\"seed\":")) {
        digits();
    }
    if (in_form && literal(",\"max_evaluations\":")) {
        digits();
    }
    in_form = in_form && literal(",\"point\":[") && past(']') && literal(",\"value\":");
    // A JSON number, as the full reading takes it; a value that is not finite is left to it.
    if (in_form && !rest.empty() && (rest[0] == '-' || (rest[0] >= '0' && rest[0] <= '9'))) {
        double value = 0.0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value,
                                                  std::chars_format::general);
        // The next key has to follow directly, which shows that from_chars took the whole number
        // and did not stop in the middle of it.
        if (error == std::errc() && std::isfinite(value) &&
            std::string_view(end, static_cast<std::size_t>(rest.data() + rest.size() - end))
                .starts_with(",\"step_count\":")) {
            return value;
        }
    }
    // Starts again from line, which is untouched; rest may already have lost its front. Null
    // values with a name beside them end up here too.
    read_run_line read = parse_run_line(line);
    if (!read.run) {
        return std::nullopt;
    }
    return read.run->value;
}

// Gives the run as the scanner reads it, without the check of its record; parse_run_line adds that
// check.
std::optional<study_run> scan_run_line(std::string_view line) {
    return run_line_scanner(line).scan();
}

namespace {

// The run as read, unless its record is one no run can make.
read_run_line checked_run(study_run run) {
    // Compares the record with the number of evaluations the run states. Both ways of reading end
    // here, so a line is held to the same rule whichever way it was read.
    if (std::optional<std::string> fault = record_fault(run.record, run.evaluation_count)) {
        return {std::nullopt, "expected " + *fault};
    }
    return {std::move(run), {}};
}

}  // namespace

read_run_line parse_run_line(std::string_view line) {
    // An empty scan is no error yet: the JSON reader gets the same line and either reads it or
    // finds the reason to report.
    if (std::optional<study_run> scanned = scan_run_line(line)) {
        return checked_run(std::move(*scanned));
    }
    try {
        const json object = json::parse(line);
        study_run run;
        run.index = get_count(object, "index");
        const std::string method = object.at("method").get<std::string>();
        // Knows the further methods as well, which the scanner leaves to this reader.
        const std::optional<method_kind> kind = method_from_name(method);
        if (!kind) {
            return {std::nullopt, "method \"" + method + "\" is none of lumora's methods"};
        }
        run.method = *kind;
        run.start = get_vector(object, "start");
        if (object.contains("seed")) {
            const std::uint64_t seed = get_count(object, "seed");
            if (seed > std::numeric_limits<std::uint32_t>::max()) {
                return {std::nullopt, "seed is above 4294967295"};
            }
            run.seed = static_cast<std::uint32_t>(seed);
        }
        // Lines written before runs had a budget have none.
        if (object.contains("max_evaluations")) {
            run.max_evaluations = get_count(object, "max_evaluations");
        }
        run.point = get_vector(object, "point");
        run.value = get_number(object, "value");
        run.step_count = get_count(object, "step_count");
        run.evaluation_count = get_count(object, "evaluation_count");
        const std::optional<run_end> reason =
            run_end_from(object.at("end_reason").get<std::string>());
        // Returned directly and not thrown, because the text is a full message and not a phrase to
        // follow "expected ".
        if (!reason) {
            return {std::nullopt, "end_reason is not one of the known reasons"};
        }
        run.end_reason = *reason;
        run.record = get_record(object);
        return checked_run(std::move(run));
    } catch (const json::exception& error) {
        return {std::nullopt, library_reason(error)};
    } catch (const std::invalid_argument& error) {
        return {std::nullopt, std::string("expected ") + error.what()};
    }
}

// The curves alone, compact and without a line feed, unlike the indented summary below, which
// holds the same object under "curves".
std::string runtime_curves_json(const runtime_curves& curves) {
    return curves_json(curves).dump();
}

std::string study_summary_json(const study_summary& summary, const study_json_inputs& inputs) {
    json in;
    in["function_index"] = inputs.function_index;
    in["function_name"] = inputs.function_name;
    in["extremum"] = summary.maximize ? "max" : "min";
    put_vector(in, "first_corner", inputs.first_corner);
    put_vector(in, "second_corner", inputs.second_corner);
    put_number(in, "tolerance", summary.tolerance);
    // The target appears among the inputs just when it was given as one. In the other case the
    // same number is still written as "reference_value" further down.
    if (summary.reference_is_target) {
        put_number(in, "target", summary.reference);
    }
    put_number(in, "cluster_radius", summary.cluster_radius);

    json methods = json::array();
    for (const method_summary& method : summary.methods) {
        json m;
        m["method"] = study_method_identifier(method.method);
        m["runs"] = method.runs;
        // Values that may be NaN or infinite go through put_number, since assigning them directly
        // would leave a bare null with no name to tell which it was; the counts need no such care.
        put_number(m, "best_value", method.best_value);
        put_vector(m, "best_point", method.best_point);
        m["successes"] = method.successes;
        put_number(m, "success_rate", method.success_rate);
        put_number(m, "median_evaluations", method.median_evaluations);
        put_number(m, "mean_evaluations", method.mean_evaluations);
        m["max_evaluations"] = method.max_evaluations;
        m["budget_reached"] = method.budget_reached;
        json optima = json::array();
        for (const study_optimum& optimum : method.optima) {
            json o;
            put_vector(o, "point", optimum.point);
            put_number(o, "value", optimum.value);
            o["count"] = optimum.count;
            optima.push_back(std::move(o));
        }
        m["optima"] = std::move(optima);
        methods.push_back(std::move(m));
    }

    json object;
    object["inputs"] = std::move(in);
    // The key is absent unless the caller sets it, so a reader has to test for its presence first.
    if (inputs.partial) {
        object["partial"] = *inputs.partial;
    }
    put_number(object, "reference_value", summary.reference);
    object["target_source"] = target_source_identifier(summary.source());
    object["methods"] = std::move(methods);
    // With no curves of any method the key is left out, instead of writing an object with empty
    // lists.
    if (!summary.curves.methods.empty()) {
        object["curves"] = curves_json(summary.curves);
    }
    return object.dump(2) + "\n";
}

}  // namespace lumora
