/*
 * Turns the identity of a study into the header line of a run file and back, writes and reads the
 * end line, and words the differences between two studies. Writing and hashing share study_object,
 * so its fields, their names and their order are what the fingerprint covers. For reading,
 * kind_of_line tells the lines apart by their first key, and parse_run_file_header rebuilds the
 * identity with identity_from and hashes the fields again. The helpers report bad input by
 * exceptions, which the two parse functions turn into a problem text. Studies are compared mainly
 * by the JSON text of their fields.
 */
#include "cli/study_file.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <stdexcept>

#include "cli/json_numbers.h"
#include "optimization/method_catalog.h"
#include "problem/clumora_doc.h"
#include "study/study_starts.h"

namespace lumora {

namespace {

using json = nlohmann::ordered_json;

// Each of these keys has to be the first in its object, because kind_of_line looks at nothing but
// the start of the line. The ordered JSON type keeps the keys in the order they are set.
constexpr const char* header_key = "lumora_study_runs";
constexpr const char* end_key = "lumora_study_end";
// A reader takes this number and no other, so raising it makes the files written before unreadable
// here.
constexpr int format_version = 1;

// One entry of the "methods" list. The names and their order go into the fingerprint, and
// identity_from looks the values up by the same names, so a name changed here has to change there
// too.
json method_fields(const Function_Method& settings, study_method method) {
    json m;
    m["method"] = study_method_identifier(method);
    if (method == study_method::cauchy) {
        put_number(m, "gradient_tolerance", settings.cauchy_dialog.gradient_tolerance);
        put_number(m, "min_distance", settings.cauchy_dialog.min_distance);
        put_number(m, "max_iterations", settings.cauchy_dialog.max_iterations);
    } else if (method == study_method::random) {
        put_number(m, "mixture", settings.random_dialog.mixture);
        put_number(m, "max_unsuccessful", settings.random_dialog.max_unsuccessful);
        put_number(m, "radius", settings.random_dialog.radius);
    } else {
        // The further methods' parameters as they run, by the names documents give them.
        const method_settings parameters = method_settings_of(settings);
        for (const parameter_view& parameter : method_parameter_views(method, parameters)) {
            const std::string name(parameter.name);
            if (parameter.real != nullptr) {
                put_number(m, name, *parameter.real);
            } else if (parameter.count != nullptr) {
                // Counts and flags keep their JSON types, since read_further_parameters refuses a
                // count written as 5.0 or a flag written as 1.
                m[name] = *parameter.count;
            } else if (parameter.flag != nullptr) {
                m[name] = *parameter.flag;
            }
        }
    }
    return m;
}

// The study's fields in the order they are written and hashed.
json study_object(const study_identity& study) {
    const Function_Method& s = study.settings;
    json object;
    json function;
    function["index"] = s.function_index;
    // The formula belongs to the identity when no built-in index names the function; identity_from
    // asks for it under the same condition.
    if (s.function_index < 0) {
        function["formula"] = s.function_text;
    }
    object["function"] = std::move(function);
    object["extremum"] = s.extremum_kind == 0 ? "max" : "min";
    put_vector(object, "first_corner", s.first_corner);
    put_vector(object, "second_corner", s.second_corner);
    json methods = json::array();
    for (const study_method method : study.methods) {
        methods.push_back(method_fields(s, method));
    }
    object["methods"] = std::move(methods);
    object["max_evaluations"] = study.max_evaluations;
    object["starts"] = study.grid > 0 ? "grid" : "random";
    // A study with random starts has no "grid" field at all, and field_value then reports it as
    // "none".
    if (study.grid > 0) {
        object["grid"] = study.grid;
    }
    object["start_count"] = study.start_count;
    object["seed"] = study.seed;
    return object;
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string fingerprint_of(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // The cast matters for bytes above 127: where char is signed, the byte 0xC3 would widen to
        // 0xFFFFFFFFFFFFFFC3 and flip the upper 56 bits too, giving another hash than where char
        // is unsigned.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // 16 digits and the terminating zero. The format pads with leading zeros, so small hashes have
    // the full length as well.
    char digits[17];
    (void)std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// The values are JSON text, so a string keeps its quotes: the extremum is held as "max" with the
// quotes included. Both sides of a comparison have to come through here to match.
std::vector<std::pair<std::string, std::string>> fields_of(const json& object) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, value] : object.items()) {
        fields.emplace_back(name, value.dump());
    }
    return fields;
}

// The exception's text is a phrase that the parse functions put after "expected ". A missing name
// throws the library's own exception from at(), and null is refused as no number.
double number_field(const json& object, const char* name) {
    const json& value = object.at(name);
    if (!value.is_number()) {
        throw std::invalid_argument(std::string(name) + " as a number");
    }
    return value.get<double>();
}

// An empty list is refused, so a corner read from a file has at least one coordinate.
RealVector vector_field(const json& object, const char* name) {
    const json& values = object.at(name);
    if (!values.is_array() || values.empty()) {
        throw std::invalid_argument(std::string(name) + " as a list of numbers");
    }
    RealVector v;
    for (const json& x : values) {
        if (!x.is_number()) {
            throw std::invalid_argument(std::string(name) + " as a list of numbers");
        }
        v.push_back(x.get<double>());
    }
    return v;
}

// The parser marks a number as unsigned when it is written without sign, fraction or exponent, so
// -1, 1.5 and 2.0 are refused here instead of being converted.
std::uint64_t count_field(const json& object, const char* name) {
    const json& value = object.at(name);
    if (!value.is_number_unsigned()) {
        throw std::invalid_argument(std::string(name) + " as a whole number, 0 or more");
    }
    return value.get<std::uint64_t>();
}

// A further method's parameters, by the names the study's header gives them.
void read_further_parameters(const json& object, method_kind kind,
                             further_method_parameters& further) {
    // The slots point into this local copy. It starts from the current values of all five methods,
    // so that writing it back below keeps what was read for another method before. If a value is
    // refused, the exception leaves the caller's parameters as they were.
    method_settings parameters;
    parameters.gradient = further.gradient;
    parameters.steepest = further.steepest;
    parameters.newton = further.newton;
    parameters.bfgs = further.bfgs;
    parameters.nelder_mead = further.nelder_mead;
    for (const parameter_slot& parameter : method_parameter_slots(kind, parameters)) {
        const std::string name(parameter.name);
        const json& value = object.at(name);
        if (parameter.real != nullptr) {
            *parameter.real = number_field(object, name.c_str());
        } else if (parameter.count != nullptr) {
            constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
            if (!value.is_number_integer() || value.get<std::int64_t>() < lowest ||
                value.get<std::int64_t>() > highest) {
                throw std::invalid_argument(name + " as a whole number of 32 bits");
            }
            *parameter.count = static_cast<std::int32_t>(value.get<std::int64_t>());
        } else if (parameter.flag != nullptr) {
            if (!value.is_boolean()) {
                throw std::invalid_argument(name + " as true or false");
            }
            *parameter.flag = value.get<bool>();
        }
    }
    further = {parameters.gradient, parameters.steepest, parameters.newton, parameters.bfgs,
               parameters.nelder_mead};
}

// The reverse of study_object. It checks each part as it goes and throws the phrase for the first
// one that does not fit; the caller makes the message. The methods have to be read before
// start_count, whose limit depends on their number.
study_identity identity_from(const json& object) {
    study_identity study;
    Function_Method& s = study.settings;
    const json& function = object.at("function");
    // Checked before it is converted: the library converts a double out of range as it is.
    const json& index = function.at("index");
    if (!index.is_number_integer() || index.get<std::int64_t>() < -1 ||
        index.get<std::int64_t>() > 2) {
        throw std::invalid_argument("function index as a whole number from -1 to 2");
    }
    s.function_index = static_cast<std::int32_t>(index.get<std::int64_t>());
    if (s.function_index < 0) {
        s.function_text = function.at("formula").get<std::string>();
    }
    const std::string extremum = object.at("extremum").get<std::string>();
    if (extremum != "max" && extremum != "min") {
        throw std::invalid_argument("extremum as \"max\" or \"min\"");
    }
    s.extremum_kind = extremum == "max" ? 0 : 1;
    s.first_corner = vector_field(object, "first_corner");
    s.second_corner = vector_field(object, "second_corner");
    // The two corners span one rectangle, so their lengths have to agree; their common length is
    // the number of variables used for the grid check below.
    if (s.first_corner.size() != s.second_corner.size()) {
        throw std::invalid_argument("corners of one number of variables");
    }
    for (const json& m : object.at("methods")) {
        const std::string name = m.at("method").get<std::string>();
        // The first two methods keep their parameters in dialogs of their own; the others go by
        // name through method_from_name and the parameter slots, so they need no branch each.
        if (name == "cauchy") {
            study.methods.push_back(study_method::cauchy);
            s.cauchy_dialog.gradient_tolerance = number_field(m, "gradient_tolerance");
            s.cauchy_dialog.min_distance = number_field(m, "min_distance");
            s.cauchy_dialog.max_iterations = number_field(m, "max_iterations");
        } else if (name == "random") {
            study.methods.push_back(study_method::random);
            s.random_dialog.mixture = number_field(m, "mixture");
            s.random_dialog.max_unsuccessful = number_field(m, "max_unsuccessful");
            s.random_dialog.radius = number_field(m, "radius");
        } else if (const std::optional<method_kind> kind = method_from_name(name)) {
            study.methods.push_back(*kind);
            read_further_parameters(m, *kind, s.further_methods);
        } else {
            throw std::invalid_argument("methods that lumora knows");
        }
    }
    // Besides being meaningless as a study, an empty list would make the division by the number of
    // methods below a division by zero.
    if (study.methods.empty()) {
        throw std::invalid_argument("at least one method");
    }
    // The settings carry the list of methods as well, and the two have to agree.
    s.methods = study.methods;
    study.max_evaluations = count_field(object, "max_evaluations");
    if (object.at("starts").get<std::string>() == "grid") {
        const std::uint64_t grid = count_field(object, "grid");
        // Checked while still 64 bits wide: 4294967297 would otherwise be cut to 1 by the cast.
        if (grid == 0 || grid > std::numeric_limits<std::uint32_t>::max()) {
            throw std::invalid_argument("grid as a whole number from 1 to 4294967295");
        }
        study.grid = static_cast<std::uint32_t>(grid);
    }
    study.start_count = count_field(object, "start_count");
    // Keeps the product in run_count from wrapping. With two methods the highest start_count taken
    // is 9223372036854775807; dividing the limit avoids computing the product that might overflow.
    if (study.start_count > std::numeric_limits<std::uint64_t>::max() / study.methods.size()) {
        throw std::invalid_argument("start_count of a study whose runs can be counted");
    }
    // The number of starts follows from the grid, so the file must not say otherwise: a grid of 20
    // means 20 starts for one variable and 400 for two. More than two variables are refused before
    // the cells are counted.
    if (study.grid > 0 &&
        (s.second_corner.size() > 2 ||
         study.start_count != grid_cell_count(study.grid, s.second_corner.size()))) {
        throw std::invalid_argument(
            "start_count the cells of grid (grid, or its square for two variables)");
    }
    study.seed = count_field(object, "seed");
    return study;
}

// The reason a library exception gives, without the library's tag "[json.exception...] ".
std::string library_reason(const std::exception& error) {
    const std::string_view what = error.what();
    // The first "] " ends the tag, and 2 skips the bracket and the blank. The view looks into the
    // exception's own text, so the result is copied into a string.
    const std::size_t tag_end = what.find("] ");
    return std::string(tag_end == std::string_view::npos ? what : what.substr(tag_end + 2));
}

// The targets as they appear in a message of first_difference: the source, followed by f_opt where
// the header has one.
std::string targets_text(const std::optional<target_header>& targets) {
    if (!targets) {
        return "none";
    }
    std::string text(target_source_identifier(targets->source));
    if (targets->f_opt) {
        // The number goes through a JSON object, so the message shows it the way put_number writes
        // it in a header.
        json number;
        put_number(number, "f", *targets->f_opt);
        text += " " + number["f"].dump();
    }
    return text;
}

// Gives "cauchy and random" for these two methods. The order counts: the same methods listed the
// other way round make another text, and so a contradiction.
std::string method_list(const std::vector<study_method>& methods) {
    std::string text;
    for (const study_method method : methods) {
        text += (text.empty() ? "" : " and ") + std::string(study_method_identifier(method));
    }
    return text;
}

// An absent field reads as "none", so two studies without a grid agree on it, while a grid of 20
// against random starts shows as 20 and none.
std::string field_value(const std::vector<std::pair<std::string, std::string>>& fields,
                        const std::string& name) {
    for (const auto& [field, value] : fields) {
        if (field == name) {
            return value;
        }
    }
    return "none";
}

}  // namespace

// 100 starts with 2 methods make 200 runs. For a study read from a file, identity_from has made
// sure that the product fits into 64 bits.
std::uint64_t study_identity::run_count() const {
    return start_count * methods.size();
}

std::string run_file_header(const study_identity& study, std::uint64_t shard_number,
                            std::uint64_t shard_count,
                            const std::optional<target_header>& targets) {
    // Built once and used for both the "study" entry and the hash, so the fingerprint belongs to
    // exactly the fields on the line.
    const json fields = study_object(study);
    json object;
    object[header_key] = format_version;
    object["study"] = fields;
    object["fingerprint"] = fingerprint_of(fields.dump());
    object["shard"] = std::to_string(shard_number) + "/" + std::to_string(shard_count);
    if (targets) {
        json t;
        t["source"] = target_source_identifier(targets->source);
        // When read back, f_opt may be missing for the source study_best alone; with another
        // source the header is refused without it.
        if (targets->f_opt) {
            put_number(t, "f_opt", *targets->f_opt);
        }
        object["targets"] = std::move(t);
    }
    return object.dump() + "\n";
}

std::string run_file_end(std::uint64_t runs) {
    json object;
    object[end_key] = "complete";
    object["runs"] = runs;
    return object.dump() + "\n";
}

// Tells the kind from the first bytes, without judging whether the rest is valid JSON. The form
// has to be exact: a blank after the brace makes the line count as a run.
run_file_line kind_of_line(std::string_view line) {
    // Called for every line of a merge: compared in place, without building the key's text.
    const auto starts_with_key = [line](std::string_view key) {
        // The 3 stands for the brace and the two quotes. With the 16 letters of the end key, the
        // closing quote is at index 18, so the line needs at least 19 characters. Testing that
        // quote keeps a longer key with the same beginning from matching.
        return line.size() >= key.size() + 3 && line.starts_with("{\"") &&
               line.substr(2).starts_with(key) && line[key.size() + 2] == '"';
    };
    if (starts_with_key(header_key)) {
        return run_file_line::header;
    }
    if (starts_with_key(end_key)) {
        return run_file_line::end;
    }
    // Whatever is neither header nor end, a blank or damaged line included, counts as a run, so it
    // is up to the reading of the run to find it wrong.
    return run_file_line::run;
}

header_reading parse_run_file_header(std::string_view line) {
    try {
        const json object = json::parse(line);
        // Comes before the other fields are read, since another version may lay them out
        // differently.
        if (object.at(header_key) != format_version) {
            return {std::nullopt, "a run file of another version"};
        }
        const json& fields = object.at("study");
        read_header header;
        // Read before the hash is compared, so that a field of the wrong type or range is named
        // itself and not just reported as a mismatch.
        header.study = identity_from(fields);
        header.fingerprint = object.at("fingerprint").get<std::string>();
        // Dumping the parsed fields gives back the text that was hashed, because the key order is
        // kept and numbers are printed so that they read back the same. A changed seed or two
        // fields swapped therefore show up here, while blanks between the tokens do not matter.
        if (header.fingerprint != fingerprint_of(fields.dump())) {
            return {std::nullopt, "the study's fields do not match its fingerprint"};
        }
        header.fields = fields_of(fields);
        const std::string shard = object.at("shard").get<std::string>();
        unsigned long long number = 0;
        unsigned long long count = 0;
        char rest = 0;
        // The %c catches text after the second number: "2/5" converts two items, "2/5x" three and
        // "2" just one, so exactly two means the form is right.
        if (std::sscanf(shard.c_str(), "%llu/%llu%c", &number, &count, &rest) != 2 || number < 1 ||
            number > count) {
            return {std::nullopt, "shard as K/N with 1 <= K <= N"};
        }
        header.shard_number = number;
        header.shard_count = count;
        if (const auto targets = object.find("targets"); targets != object.end()) {
            const std::optional<target_source> source =
                target_source_from(targets->at("source").get<std::string>());
            if (!source) {
                return {std::nullopt,
                        "targets with a source of \"known_minimum\", \"target\" or "
                        "\"study_best\""};
            }
            header.targets = target_header{*source, std::nullopt};
            // With study_best the value is not known until the runs are done, so the header has
            // none to read.
            if (*source != target_source::study_best) {
                header.targets->f_opt = number_field(*targets, "f_opt");
            }
        }
        return {std::move(header), {}};
    } catch (const json::exception& error) {
        return {std::nullopt, library_reason(error)};
    } catch (const std::invalid_argument& error) {
        return {std::nullopt, std::string("expected ") + error.what()};
    }
}

end_reading parse_run_file_end(std::string_view line) {
    try {
        const json object = json::parse(line);
        // A missing key throws from at() and is reported with the library's reason, while a key
        // with another value gets this text.
        if (object.at(end_key) != "complete") {
            return {std::nullopt, "an end line that says \"complete\""};
        }
        return {count_field(object, "runs"), {}};
    } catch (const json::exception& error) {
        return {std::nullopt, library_reason(error)};
    } catch (const std::invalid_argument& error) {
        return {std::nullopt, std::string("expected ") + error.what()};
    }
}

// Compares by position, which works because the headers list their fields in one order. "grid" is
// an optional field, but "starts" comes before it and already differs between a grid study and a
// random one. Seeds 1 and 2 give the text "seed 1 and 2".
std::optional<std::string> first_difference(const read_header& a, const read_header& b) {
    for (std::size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) {
        if (a.fields[i] != b.fields[i]) {
            return a.fields[i].first + " " + a.fields[i].second + " and " + b.fields[i].second;
        }
    }
    // Reached when the shared positions agree: it still finds studies where one has further fields
    // at the end.
    if (a.fingerprint != b.fingerprint) {
        return "fingerprint " + a.fingerprint + " and " + b.fingerprint;
    }
    // The targets stand outside the study's fields and so outside the fingerprint; they need a
    // comparison of their own.
    if (a.targets != b.targets) {
        return "targets " + targets_text(a.targets) + " and " + targets_text(b.targets);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> study_fields(const study_identity& study) {
    return fields_of(study_object(study));
}

// Looks just at the fields that names lists, in that order, so the caller decides which parts of
// asked count; a difference in a field left out of names is not reported.
std::optional<std::string> contradiction(const study_identity& asked,
                                         const std::vector<std::string>& names,
                                         const read_header& header, const std::string& path) {
    const auto asked_fields = study_fields(asked);
    for (const std::string& name : names) {
        std::string wanted;
        std::string held;
        // "method_list" is no field of the header. The real field "methods" holds the parameters
        // too, and comparing it would report a contradiction when just a parameter differs.
        if (name == "method_list") {
            wanted = method_list(asked.methods);
            held = method_list(header.study.methods);
        } else {
            wanted = field_value(asked_fields, name);
            held = field_value(header.fields, name);
        }
        if (wanted != held) {
            const std::string shown = name == "method_list" ? "methods" : name;
            std::string message = "the command line asks for ";
            message += shown;
            message += " " + wanted;
            message += ", but \"" + path;
            message += "\" holds a study with " + shown;
            message += " " + held;
            message += "; the files say what their study is, so leave the option out.";
            return message;
        }
    }
    return std::nullopt;
}

}  // namespace lumora
