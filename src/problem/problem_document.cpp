/*
 * Converts a problem between its settings, its in-memory document and its JSON text. Reading goes
 * from bytes through a JSON tree to a check of format and version, and only then to the fields.
 * Three outcomes are kept apart: a problem, a refusal with its reason, and a default
 * opened_document for a text that is not a problem document at all. A field that cannot be used
 * raises refused_field, which from_document turns into a refusal. Writing uses the same name
 * tables and method names as reading, so both directions have to change together.
 */
#include "problem/problem_document.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "optimization/method_catalog.h"
#include "optimization/optimization.h"
#include "optimization/optimization_run.h"
#include "problem/function_formula.h"
#include "problem/input_file.h"
#include "problem/parameter_field.h"

namespace lumora {

namespace {

using json = nlohmann::ordered_json;

// A name's position is the number the problem holds: extremum_kind 0 is "max" and 1 is "min".
// Reading and writing both index these tables, so reordering one would change the meaning of
// stored indices.
constexpr std::string_view extremum_names[] = {"max", "min"};
constexpr std::string_view method_names[] = {"cauchy", "random"};

// A number as JSON holds it; the infinities a parameter field accepts, and NaN, which only a
// result can be, as the texts "inf", "-inf" and "nan".
json number_value(double x) {
    // JSON has no literal for these values, and the library would write them as null.
    // read_parameter takes back "inf" and "-inf" but refuses "nan".
    if (std::isnan(x)) {
        return "nan";
    }
    if (std::isinf(x)) {
        return x > 0 ? "inf" : "-inf";
    }
    return x;
}

// The last approximation of a run with the objective's value there. A run without approximations
// gives a JSON null, not an empty object, because a default-constructed json is null.
json last_result_of(const optimization_run& result) {
    json object;
    if (result.approximations().empty()) {
        return object;
    }
    const RealVector point = result.approximations().back();
    json coordinates = json::array();
    for (std::size_t i = 0; i < point.size(); ++i) {
        coordinates.push_back(number_value(point[i]));
    }
    object["point"] = std::move(coordinates);
    // Evaluates the objective once more at the final point instead of taking a stored value.
    object["value"] = number_value(result.problem.objective->value(point));
    object["steps"] = result.summary.steps;
    object["end_reason"] = run_end_identifier(result.summary.reason);
    return object;
}

// True when text is well-formed UTF-8, as JSON strings must be.
bool is_utf8(const std::string& text) {
    // Building a json string checks nothing; dump() does, and throws a type_error on malformed
    // UTF-8. Its output is thrown away.
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// The reason a library exception gives, without the library's tag "[json.exception...] ".
std::string library_reason(const std::exception& error) {
    // The tag ends at the first "] ", and the 2 skips both of those characters:
    // "[json.exception.parse_error.101] parse error" becomes "parse error". A text without a tag
    // is returned whole.
    const std::string_view what = error.what();
    const std::size_t tag_end = what.find("] ");
    return std::string(tag_end == std::string_view::npos ? what : what.substr(tag_end + 2));
}

// A document's field that cannot be used; the message names the field.
class refused_field : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The values of one JSON object, read by name; a key that is not there leaves the target as it
// is.
class object_reader {
  public:
    // Keeps a reference to object, not a copy, so the JSON tree must outlive this reader and the
    // nested readers made from it. The prefix is empty for the document itself.
    object_reader(const json& object, std::string prefix)
        : object_(object), prefix_(std::move(prefix)) {}

    [[nodiscard]] const json* find(std::string_view key) const {
        const auto found = object_.find(std::string(key));
        return found == object_.end() ? nullptr : &*found;
    }

    // The quoted path used in refusals: "radius" asked of the reader for "random" gives
    // "random"."radius".
    [[nodiscard]] std::string name(std::string_view key) const {
        return prefix_ + "\"" + std::string(key) + "\"";
    }

    // Does not return, so the readers below leave their target untouched whenever they refuse a
    // value.
    [[noreturn]] void refuse(std::string_view key, std::string_view requirement) const {
        throw refused_field(name(key) + " must be " + std::string(requirement));
    }

    void read_text(std::string_view key, std::string& target) const {
        if (const json* value = find(key)) {
            if (!value->is_string()) {
                refuse(key, "a string");
            }
            target = value->get<std::string>();
        }
    }

    // A whole number from low to high.
    template <typename Integer>
    void read_whole(std::string_view key, Integer& target, std::int64_t low, std::int64_t high,
                    std::string_view requirement) const {
        const json* value = find(key);
        if (value == nullptr) {
            return;
        }
        // The library counts unsigned numbers as integers too, so the second test picks out the
        // signed ones. Parsed text gives -1 as signed and 5 as unsigned. A real such as 3.0 is
        // neither and falls through to the refusal.
        if (value->is_number_integer() && !value->is_number_unsigned()) {
            const auto whole = value->get<std::int64_t>();
            if (whole >= low && whole <= high) {
                target = static_cast<Integer>(whole);
                return;
            }
        } else if (value->is_number_unsigned()) {
            const auto whole = value->get<std::uint64_t>();
            // Compares as unsigned, so 9223372036854775808 is refused even when high is the
            // largest signed 64-bit value, instead of wrapping to a negative number. Testing high
            // first keeps its cast from turning a negative bound into a huge one.
            if (high >= 0 && whole <= static_cast<std::uint64_t>(high)) {
                target = static_cast<Integer>(whole);
                return;
            }
        }
        refuse(key, requirement);
    }

    // A number, or "inf" or "-inf".
    void read_parameter(std::string_view key, double& target) const {
        const json* value = find(key);
        if (value == nullptr) {
            return;
        }
        // Whole numbers are accepted as well and become doubles. Ranges are not checked here; that
        // happens once all of the method's parameters are read.
        if (value->is_number()) {
            target = value->get<double>();
        } else if (value->is_string() && (*value == "inf" || *value == "-inf")) {
            constexpr double infinity = std::numeric_limits<double>::infinity();
            target = *value == "inf" ? infinity : -infinity;
        } else {
            refuse(key, "a number, \"inf\" or \"-inf\"");
        }
    }

    // One of the names; target becomes its index.
    template <std::size_t N>
    void read_choice(std::string_view key, std::int32_t& target,
                     const std::string_view (&names)[N]) const {
        const json* value = find(key);
        if (value == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < N; ++i) {
            // The match is exact, including case. The type is tested first because
            // get<std::string>() throws on a value that is not a string.
            if (value->is_string() && value->get<std::string>() == names[i]) {
                target = static_cast<std::int32_t>(i);
                return;
            }
        }
        std::string requirement;
        for (std::size_t i = 0; i < N; ++i) {
            // Joins the names into a phrase: two names give "max" or "min", and three would give
            // "a", "b" or "c".
            requirement += (i == 0 ? "" : i + 1 == N ? " or " : ", ");
            requirement += "\"" + std::string(names[i]) + "\"";
        }
        refuse(key, requirement);
    }

    // The object under key, if there is one.
    [[nodiscard]] std::optional<object_reader> object(std::string_view key) const {
        // A missing object means that its defaults stay, while a value of another type under the
        // key is refused. The nested prefix ends in a dot, which is how name() comes to build a
        // path.
        const json* value = find(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_object()) {
            refuse(key, "an object");
        }
        return object_reader(*value, name(key) + ".");
    }

  private:
    const json& object_;
    std::string prefix_;
};

// A view written as [x0, y0, x1, y1]: four finite numbers whose corners differ in both
// coordinates, by a finite amount; none for anything else.
std::optional<std::array<RealVector, 2>> view_of(const json& value) {
    if (!value.is_array() || value.size() != 4) {
        return std::nullopt;
    }
    std::array<double, 4> v{};
    for (std::size_t k = 0; k < 4; ++k) {
        if (!value[k].is_number()) {
            return std::nullopt;
        }
        v[k] = value[k].get<double>();
        if (!std::isfinite(v[k])) {
            return std::nullopt;
        }
    }
    // Two finite corners can still be too far apart: from -1e308 to 1e308 the width overflows to
    // infinity, and the view is refused. The sign is not tested, so corners in descending order
    // are accepted.
    const double width = v[2] - v[0];
    const double height = v[3] - v[1];
    if (width == 0.0 || height == 0.0 || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    return std::array<RealVector, 2>{RealVector{v[0], v[1]}, RealVector{v[2], v[3]}};
}

// The further methods' parameters in a record of every method's, and back.
method_settings settings_with(const further_method_parameters& further) {
    // Lets the code that walks parameters by method kind work on the further methods. Fields of
    // the record that are not copied here keep their initial values, and further_of drops them
    // again.
    method_settings settings;
    settings.gradient = further.gradient;
    settings.steepest = further.steepest;
    settings.newton = further.newton;
    settings.bfgs = further.bfgs;
    settings.nelder_mead = further.nelder_mead;
    return settings;
}

further_method_parameters further_of(const method_settings& settings) {
    // Filled by position, so this order must stay that of the members in
    // further_method_parameters.
    return {settings.gradient, settings.steepest, settings.newton, settings.bfgs,
            settings.nelder_mead};
}

// The Cauchy and random methods have their own objects, with an evaluation budget, and are read
// and written field by field. This test keeps them out of the generic loops over all methods,
// which would handle their keys a second time.
bool is_further_method(method_kind kind) {
    return kind != method_kind::cauchy && kind != method_kind::random;
}

// A further method's parameters as a document holds them.
json further_parameters_value(method_kind kind, const method_settings& settings) {
    json object = json::object();
    // The first pointer that is not null tells the parameter's type. Reals go through number_value
    // so that an infinity survives; counts and flags are written as they are.
    for (const parameter_view& parameter : method_parameter_views(kind, settings)) {
        const std::string name(parameter.name);
        if (parameter.real != nullptr) {
            object[name] = number_value(*parameter.real);
        } else if (parameter.count != nullptr) {
            object[name] = *parameter.count;
        } else if (parameter.flag != nullptr) {
            object[name] = *parameter.flag;
        }
    }
    return object;
}

// Refuses a method's parameters, read from object, that its property dialog would refuse: a
// value outside the range the method's parameters give it.
template <typename Properties>
void refuse_what_the_dialog_would(const object_reader& object, const Properties& properties) {
    // The name in the refusal comes from first_problem, so it has to equal the JSON key for the
    // message to point at the right field. For the budget that name is "max_evaluations".
    if (const std::optional<parameter_problem> refused = first_problem(properties)) {
        object.refuse(refused->parameter, "a number from " +
                                              format_parameter_field(refused->minimum) + " to " +
                                              format_parameter_field(refused->maximum));
    }
}

// The list of a comparison's methods: names of methods, each at most once.
void read_methods(const object_reader& document, std::vector<method_kind>& methods) {
    const json* value = document.find("methods");
    if (value == nullptr) {
        return;
    }
    constexpr std::string_view requirement = "a list of the names of different methods";
    // An empty list is refused, although a missing one is fine: a problem without a comparison
    // leaves the key out, as write_problem_document does.
    if (!value->is_array() || value->empty()) {
        document.refuse("methods", requirement);
    }
    for (const json& name : *value) {
        const std::optional<method_kind> kind =
            name.is_string() ? method_from_name(name.get<std::string>()) : std::nullopt;
        // Each name is looked up among the methods already taken, which catches a repeated one.
        // The order of the list is kept.
        if (!kind || std::find(methods.begin(), methods.end(), *kind) != methods.end()) {
            document.refuse("methods", requirement);
        }
        methods.push_back(*kind);
    }
}

// The parameters of a further method from its object, refused as its parameters' check
// refuses them.
void read_further_parameters(const object_reader& object, method_kind kind,
                             method_settings& settings) {
    // The slots point into settings, so each value read lands there directly, and a parameter
    // missing from the object keeps the value it had.
    for (const parameter_slot& parameter : method_parameter_slots(kind, settings)) {
        if (parameter.real != nullptr) {
            object.read_parameter(parameter.name, *parameter.real);
        } else if (parameter.count != nullptr) {
            // Only the width of a 32-bit integer is enforced here, so that the cast in read_whole
            // cannot lose anything. The method's own range is checked after the loop.
            constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
            object.read_whole(
                parameter.name, *parameter.count, lowest, highest,
                "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        } else if (parameter.flag != nullptr) {
            if (const json* value = object.find(parameter.name)) {
                if (!value->is_boolean()) {
                    object.refuse(parameter.name, "true or false");
                }
                *parameter.flag = value->get<bool>();
            }
        }
    }
    // Runs after all parameters are in place, because it judges the whole record, including values
    // the object did not mention.
    if (const std::optional<parameter_problem> refused = first_parameter_problem(kind, settings)) {
        object.refuse(refused->parameter, "a number from " +
                                              format_parameter_field(refused->minimum) + " to " +
                                              format_parameter_field(refused->maximum));
    }
}

// The fields of a document whose format and version have been checked.
problem_document read_fields(const object_reader& document) {
    problem_document problem;
    bool text_given = false;
    if (const std::optional<object_reader> function = document.object("function")) {
        // The upper bound follows function_entries, but the wording of the requirement is fixed
        // text, so a change in the number of entries has to be made in the message too.
        function->read_whole("index", problem.function_index, -1,
                             static_cast<std::int64_t>(function_entries.size()) - 1,
                             "a whole number from -1 to 2");
        text_given = function->find("text") != nullptr;
        function->read_text("text", problem.function_text);
    }
    // Without a "text" key the text comes from the table: {"index": 2} alone takes
    // function_entries[2]. A text that is given wins even when it is empty, which is why its
    // presence is recorded and not its content. Index -1 has no entry to take.
    if (!text_given && problem.function_index >= 0) {
        problem.function_text = function_entries[static_cast<std::size_t>(problem.function_index)];
    }

    // A default-constructed Function_Method supplies the three point texts, so a document that
    // leaves one out gets the same text as fresh settings.
    const Function_Method defaults;
    problem.points = {defaults.first_corner_text, defaults.second_corner_text,
                      defaults.initial_text};
    document.read_text("first_corner", problem.points.first_corner);
    document.read_text("second_corner", problem.points.second_corner);
    document.read_text("initial_point", problem.points.initial);
    document.read_choice("extremum", problem.extremum_kind, extremum_names);
    document.read_choice("method", problem.method_index, method_names);

    if (const std::optional<object_reader> cauchy = document.object("cauchy")) {
        cauchy->read_parameter("gradient_tolerance", problem.cauchy.gradient_tolerance);
        cauchy->read_parameter("min_distance", problem.cauchy.min_distance);
        cauchy->read_parameter("max_iterations", problem.cauchy.max_iterations);
        cauchy->read_parameter("max_evaluations", problem.cauchy.max_evaluations);
        // Checked only after all four values are read, so the refusal does not depend on the order
        // of the keys in the file.
        refuse_what_the_dialog_would(*cauchy, problem.cauchy);
    }
    if (const std::optional<object_reader> random = document.object("random")) {
        random->read_parameter("mixture", problem.random.mixture);
        random->read_parameter("max_unsuccessful", problem.random.max_unsuccessful);
        random->read_parameter("radius", problem.random.radius);
        random->read_parameter("max_evaluations", problem.random.max_evaluations);
        refuse_what_the_dialog_would(*random, problem.random);
    }

    read_methods(document, problem.methods);
    // The parameter slots work on a method_settings record, so the values are copied out, changed
    // in place and copied back after the loop.
    method_settings further = settings_with(problem.further);
    for (const method_kind kind : all_method_kinds) {
        if (!is_further_method(kind)) {
            continue;
        }
        // An object is read and checked here even when "methods" does not list its method. Writing
        // keeps only the listed ones, so such values are lost when the document is written again.
        if (const std::optional<object_reader> object = document.object(method_name(kind))) {
            read_further_parameters(*object, kind, further);
        }
    }
    problem.further = further_of(further);

    if (document.find("seed") != nullptr) {
        // Read into a local first, so that problem.seed is set only when the key is present. The
        // bounds span all signed 64-bit values; reals and larger numbers are refused.
        std::int64_t seed = 0;
        constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
        constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
        document.read_whole(
            "seed", seed, lowest, highest,
            "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        problem.seed = seed;
    }
    if (const json* view = document.find("view")) {
        // view_of reports a bad view as an empty optional, and here, where the key is known to be
        // present, that becomes a refusal.
        problem.view = view_of(*view);
        if (!problem.view) {
            document.refuse("view",
                            "four finite numbers [x0, y0, x1, y1] with x0 != x1 and "
                            "y0 != y1");
        }
    }
    return problem;
}

opened_document refused(std::string reason) {
    return {opened_document::kind::refused, {}, std::move(reason)};
}

opened_document from_document(const json& document) {
    // The version is settled before any field is read, so a document from a newer format is
    // reported as such and not by some field this reader does not understand.
    const object_reader reader(document, "");
    const json* version = reader.find("version");
    if (version == nullptr) {
        return refused("\"version\" is missing");
    }
    if (!version->is_number_integer()) {
        return refused("\"version\" must be a whole number");
    }
    // A positive number reads as unsigned, a negative one as signed.
    const bool newer =
        version->is_number_unsigned()
            ? version->get<std::uint64_t>() > static_cast<std::uint64_t>(problem_format_version)
            : version->get<std::int64_t>() > problem_format_version;
    if (newer) {
        return refused("it was written for a newer lumora (format version " + version->dump() +
                       "; this one reads version " + std::to_string(problem_format_version) + ")");
    }
    // Newer versions are gone by now, so this catches the low end: -1 is not unsigned, and 0 is
    // below 1.
    if (!version->is_number_unsigned() || version->get<std::uint64_t>() < 1) {
        return refused("format version " + version->dump() + " is unknown");
    }
    // Only refused_field is turned into a refusal; an exception of another type passes on to the
    // caller.
    try {
        return {opened_document::kind::problem, read_fields(reader), {}};
    } catch (const refused_field& error) {
        return refused(error.what());
    }
}

// A plain substring search for texts that cannot be parsed, or not in full. It finds the name
// anywhere, not just under "format", and is used only to choose between refusing a text and
// treating it as some other kind of file.
bool mentions_format(std::string_view text) {
    return text.find(problem_format_name) != std::string_view::npos;
}

// Where the NUL byte at offset nul lies, counted as the JSON reader counts its positions.
std::string nul_byte_reason(std::string_view text, std::size_t nul) {
    const std::string_view before = text.substr(0, nul);
    const std::size_t line_start = before.rfind('\n');
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t column =
        nul - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    return "a NUL byte at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ", which JSON does not allow";
}

}  // namespace

problem_document problem_of(const Function_Method& settings, std::optional<std::int64_t> seed) {
    problem_document problem;
    problem.function_index = settings.function_index;
    problem.function_text = settings.function_text;
    problem.points = {settings.first_corner_text, settings.second_corner_text,
                      settings.initial_text};
    // Any value but 0 becomes 1, so both numbers are valid indices into the two-entry name tables.
    problem.extremum_kind = settings.extremum_kind == 0 ? 0 : 1;
    problem.method_index = settings.method_index == 0 ? 0 : 1;
    problem.cauchy = settings.cauchy_dialog;
    problem.random = settings.random_dialog;
    problem.methods = settings.methods;
    problem.further = settings.further_methods;
    problem.seed = seed;
    return problem;
}

// Puts a document's problem into the settings, with the texts committed last. The seed and the
// view are not carried over, so a caller that needs them must take them from the document.
void load_problem(Function_Method& settings, const problem_document& problem) {
    settings.function_index = problem.function_index;
    settings.extremum_kind = problem.extremum_kind;
    settings.method_index = problem.method_index;
    settings.cauchy_dialog = problem.cauchy;
    settings.random_dialog = problem.random;
    settings.methods = problem.methods;
    settings.further_methods = problem.further;
    // The texts are those of the fields, not of a pending problem file.
    settings.file_path.clear();
    settings.commit_settings(problem.points.first_corner, problem.points.second_corner,
                             problem.points.initial, problem.function_text);
}

// These four are the only free texts in a document; its other strings come from constants and
// names in the program. The first bad one is reported.
std::optional<std::string> unwritable_problem(const problem_document& problem) {
    const std::pair<const char*, const std::string*> texts[] = {
        {"function text", &problem.function_text},
        {"first corner text", &problem.points.first_corner},
        {"second corner text", &problem.points.second_corner},
        {"initial point text", &problem.points.initial}};
    for (const auto& [name, text] : texts) {
        if (!is_utf8(*text)) {
            return std::string("the ") + name + " is not UTF-8";
        }
    }
    return std::nullopt;
}

std::optional<std::string> unrunnable_problem(const problem_document& problem) {
    // Loading commits the document's own point texts: no problem file is pending.
    const Function_Method settings;
    return refusal_at_ok(settings, problem.points.first_corner, problem.points.second_corner,
                         problem.points.initial, problem.function_text);
}

std::string write_problem_document(const problem_document& problem, const optimization_run* last) {
    // Checked before anything is built, because dump() would otherwise throw the library's own
    // exception without saying which text is at fault. Callers can ask unwritable_problem first to
    // avoid the throw.
    if (const std::optional<std::string> reason = unwritable_problem(problem)) {
        throw std::invalid_argument(*reason);
    }
    // The ordered json type keeps keys in the order they are assigned, so the sequence of
    // statements below is the layout of the file.
    json document;
    document["format"] = problem_format_name;
    document["version"] = problem_format_version;
    // The library turns a list of pairs that each begin with a string into an object, which is
    // what the nested braces rely on here and below.
    document["function"] = {{"index", problem.function_index}, {"text", problem.function_text}};
    document["first_corner"] = problem.points.first_corner;
    document["second_corner"] = problem.points.second_corner;
    document["initial_point"] = problem.points.initial;
    document["extremum"] = extremum_names[problem.extremum_kind == 0 ? 0 : 1];
    document["method"] = method_names[problem.method_index == 0 ? 0 : 1];
    document["cauchy"] = {{"gradient_tolerance", number_value(problem.cauchy.gradient_tolerance)},
                          {"min_distance", number_value(problem.cauchy.min_distance)},
                          {"max_iterations", number_value(problem.cauchy.max_iterations)}};
    document["random"] = {{"mixture", number_value(problem.random.mixture)},
                          {"max_unsuccessful", number_value(problem.random.max_unsuccessful)},
                          {"radius", number_value(problem.random.radius)}};
    // A budget is written only where one is set, so that a document without one reads as
    // before, in this version and in older ones.
    if (problem.cauchy.max_evaluations != no_evaluation_budget) {
        document["cauchy"]["max_evaluations"] = number_value(problem.cauchy.max_evaluations);
    }
    if (problem.random.max_evaluations != no_evaluation_budget) {
        document["random"]["max_evaluations"] = number_value(problem.random.max_evaluations);
    }
    // A comparison's list, and the parameters of the further methods in it; a document of the
    // setup dialog's problem has neither.
    if (!problem.methods.empty()) {
        json names = json::array();
        for (const method_kind kind : problem.methods) {
            names.push_back(method_name(kind));
        }
        document["methods"] = std::move(names);
    }
    const method_settings further = settings_with(problem.further);
    for (const method_kind kind : all_method_kinds) {
        if (!is_further_method(kind)) {
            continue;
        }
        if (std::find(problem.methods.begin(), problem.methods.end(), kind) !=
            problem.methods.end()) {
            // Stored under the method's name, the same key read_fields looks up.
            document[std::string(method_name(kind))] = further_parameters_value(kind, further);
        }
    }
    if (problem.seed) {
        document["seed"] = *problem.seed;
    }
    if (problem.view) {
        const std::array<RealVector, 2>& view = *problem.view;
        // The numbers are written directly, without number_value, since view_of accepts only
        // finite numbers and would refuse an "inf" text. json::array makes the list explicit.
        document["view"] = json::array({view[0][0], view[0][1], view[1][0], view[1][1]});
    }
    // Written for the user of the file only: read_fields does not look at this key, so opening a
    // document does not bring a result back.
    if (last != nullptr) {
        document["last_result"] = last_result_of(*last);
    }
    return document.dump(2) + "\n";
}

opened_document parse_problem_document(std::string_view text) {
    // Empty or blank text is no document and not a damaged one, so it gets the default result
    // before the JSON reader can complain about it.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return {};
    }
    // The JSON reader takes a NUL byte for the end of the text, which would let anything after
    // it pass unread.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return mentions_format(text) ? refused(nul_byte_reason(text, nul)) : opened_document{};
    }
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        // Damaged JSON is a damaged document when it names the format, and a file of some other
        // kind otherwise.
        if (mentions_format(text)) {
            return refused(library_reason(error));
        }
        return {};
    }
    // object_reader looks values up by key, so an array or a bare value, though valid JSON, ends
    // here as a file of some other kind.
    if (!document.is_object()) {
        return {};
    }
    const auto format = document.find("format");
    // The order of the tests matters: format may be dereferenced only after it is known not to be
    // the end. From here on the text counts as a problem document, and whatever is wrong with it
    // is refused with a reason.
    if (format == document.end() || !format->is_string() || *format != problem_format_name) {
        return {};
    }
    return from_document(document);
}

opened_document read_problem_document(const std::filesystem::path& path) {
    // As a problem file is opened: a FIFO without a writer reads as empty.
    const file_descriptor file(open_for_reading(path));
    // errno still belongs to the failed open, because the file_descriptor constructor only stores
    // the number. Nothing that could change errno may come in between.
    if (file.get() < 0) {
        return refused(std::generic_category().message(errno));
    }
    // One byte more than the limit, so that a file of exactly the limit can be told from a longer
    // one without reading the rest.
    std::string text(problem_document_read_limit + 1, '\0');
    std::size_t length = 0;
    // One read may return less than asked for, as pipes often do, so reading goes on until the end
    // of the input or a full buffer.
    while (length < text.size()) {
        const ssize_t received =
            read_waiting(file.get(), text.data() + length, text.size() - length);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        // Opening a directory for reading succeeds on Linux and the read then fails, so that case
        // is reported here and not at the open.
        if (received < 0) {
            return refused(std::generic_category().message(errno));
        }
        if (received == 0) {
            break;
        }
        length += static_cast<std::size_t>(received);
    }
    text.resize(length);
    if (text.size() > problem_document_read_limit) {
        // The extra byte is dropped before the search, so a format name counts only when it lies
        // wholly within the limit. A longer file without it is simply no problem document.
        text.resize(problem_document_read_limit);
        if (mentions_format(text)) {
            return refused("a problem document is at most " +
                           std::to_string(problem_document_read_limit >> 20U) + " MiB long");
        }
        return {};
    }
    return parse_problem_document(text);
}

std::string refused_document_message(std::string_view path, std::string_view reason) {
    // Adds the closing period itself, so reasons are passed without one.
    return "Cannot open the file " + std::string(path) + ": " + std::string(reason) + ".";
}

std::string no_problem_note(std::string_view name) {
    return std::string(name) + " holds no problem; nothing was loaded.";
}

}  // namespace lumora
