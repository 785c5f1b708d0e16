#include "numeric/formula_function.h"

#include <muParser.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "numeric/formula_expression.h"

namespace lumora {

namespace {

// The names x, y and z stand for the first three variables of a problem of at most three.
constexpr std::int32_t named_variable_limit = 3;
constexpr std::string_view short_names[] = {"x", "y", "z"};

std::string coordinates(std::int32_t n) {
    return std::to_string(n) + (n == 1 ? " coordinate" : " coordinates");
}

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
}

// The variable number a name like "x_12" stands for, counted from 1, or nothing for another
// name. A number too large for the type counts as the largest.
std::optional<std::int64_t> numbered_variable(std::string_view name) {
    if (name.size() < 3 || name.substr(0, 2) != "x_" ||
        !std::all_of(name.begin() + 2, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(name.data() + 2, name.data() + name.size(), number);
    if (error == std::errc::result_out_of_range) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return number;
}

// The message for a name that names no variable of a problem of n variables although it looks
// like one, or nothing.
std::optional<std::string> missing_variable(std::string_view name, std::int32_t n) {
    if (const std::optional<std::int64_t> number = numbered_variable(name)) {
        if (*number > n) {
            return "The function uses " + std::string(name) + ", but the points have " +
                   coordinates(n) + ".";
        }
        return std::nullopt;
    }
    const auto* named = std::find(std::begin(short_names), std::end(short_names), name);
    if (named == std::end(short_names)) {
        return std::nullopt;
    }
    const std::string start = "The function uses " + std::string(name) + ", but the points have ";
    if (n > named_variable_limit) {
        return start + coordinates(n) + ": with more than " + std::to_string(named_variable_limit) +
               ", write x_1, x_2 and x_3 instead.";
    }
    return start + coordinates(n) + ".";
}

// The place of an error as the user counts it: the character's number from 1, and one past
// the last character for the end of the formula. Nothing when the reader gave no place.
std::optional<std::size_t> position_of(const mu::ParserError& error, std::size_t length) {
    const int pos = error.GetPos();
    if (pos < 0) {
        return std::nullopt;
    }
    return std::min(static_cast<std::size_t>(pos), length) + 1;
}

// Why the reader refused the formula, in the program's own words.
std::string reason_of(const mu::ParserError& error, std::size_t length) {
    const std::string token = trimmed(error.GetToken());
    std::string why;
    switch (error.GetCode()) {
        case mu::ecUNEXPECTED_EOF:
            why = "unexpected end of the formula";
            break;
        case mu::ecMISSING_PARENS:
            why = "a closing parenthesis is missing";
            break;
        case mu::ecUNEXPECTED_PARENS:
            why = "unexpected parenthesis";
            break;
        case mu::ecUNASSIGNABLE_TOKEN:
            why = "unknown name or number " + in_quotes(token);
            break;
        case mu::ecUNEXPECTED_OPERATOR:
            why = "unexpected operator " + in_quotes(token);
            break;
        case mu::ecUNEXPECTED_ARG_SEP:
            why = "unexpected comma";
            break;
        case mu::ecUNEXPECTED_ARG:
            why = "unexpected argument";
            break;
        case mu::ecUNEXPECTED_VAL:
            why = "unexpected number " + in_quotes(token);
            break;
        case mu::ecUNEXPECTED_VAR:
            why = "unexpected variable " + in_quotes(token);
            break;
        case mu::ecUNEXPECTED_FUN:
            why = "unexpected function " + in_quotes(token);
            break;
        case mu::ecTOO_MANY_PARAMS:
            why = "too many arguments for " + in_quotes(token);
            break;
        case mu::ecTOO_FEW_PARAMS:
            why = "too few arguments for " + in_quotes(token);
            break;
        case mu::ecEMPTY_EXPRESSION:
            return "the formula is empty";
        case mu::ecUNEXPECTED_CONDITIONAL:
            why = "unexpected \"?\"";
            break;
        case mu::ecMISSING_ELSE_CLAUSE:
            why = "a \"?\" without its \":\"";
            break;
        case mu::ecMISPLACED_COLON:
            why = "unexpected \":\"";
            break;
        case mu::ecUNEXPECTED_STR:
        case mu::ecSTRING_EXPECTED:
        case mu::ecVAL_EXPECTED:
        case mu::ecUNTERMINATED_STRING:
        case mu::ecOPRT_TYPE_CONFLICT:
        case mu::ecSTR_RESULT:
            why = "text in quotes is not a number";
            break;
        case mu::ecINVALID_CHARACTERS_FOUND:
            why = "a character that has no place in a formula";
            break;
        case mu::ecIDENTIFIER_TOO_LONG:
            why = "a name longer than 255 characters";
            break;
        default:
            why = "the formula is not well formed";
            break;
    }
    if (const std::optional<std::size_t> position = position_of(error, length)) {
        why += " at position " + std::to_string(*position);
    }
    return why;
}

// The user's message for a refused formula.
std::string message_of(const mu::ParserError& error, std::string_view text, std::int32_t n) {
    if (error.GetCode() == mu::ecUNASSIGNABLE_TOKEN) {
        if (std::optional<std::string> missing = missing_variable(trimmed(error.GetToken()), n)) {
            return *std::move(missing);
        }
    }
    return "Cannot read the function: " + reason_of(error, text.size()) + ".";
}

// What muParser would take silently though the formula cannot mean it: a text longer than the
// limit, and a NUL (where muParser's reading stops, while every output shows the whole text),
// a line break or a carriage return (muParser takes them as blanks, but they would break the
// report's lines). The message, or nothing.
std::optional<std::string> refusal_before_reading(std::string_view text) {
    if (text.size() > formula_length_limit) {
        return "Cannot read the function: it has " + std::to_string(text.size()) +
               " characters, and a formula may have at most " +
               std::to_string(formula_length_limit) + ".";
    }
    constexpr std::string_view breaking("\0\n\r", 3);
    const std::size_t place = text.find_first_of(breaking);
    if (place == std::string_view::npos) {
        return std::nullopt;
    }
    const char* const what = text[place] == '\0'   ? "a NUL character"
                             : text[place] == '\n' ? "a line break"
                                                   : "a carriage return";
    return "Cannot read the function: " + std::string(what) + " at position " +
           std::to_string(place + 1) + ".";
}

// The place of the first "=" that muParser reads as an assignment (x=x+1 adds one to x and
// gives its new value), or nothing. Its reader takes "==", "<=", ">=" and "!=" as one operator
// wherever one begins, and an "=" left over is the assignment.
std::optional<std::size_t> assignment_in(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("==") || rest.starts_with("<=") || rest.starts_with(">=") ||
            rest.starts_with("!=")) {
            ++i;
        } else if (text[i] == '=') {
            return i;
        }
    }
    return std::nullopt;
}

// The functions a formula has beyond muParser's own, each C's function of its name (mod is fmod).
// rint rounds halves to even, as C's rint does in the default rounding mode.
double rint_of(double v) {
    return std::nearbyint(v);
}
double floor_of(double v) {
    return std::floor(v);
}
double ceil_of(double v) {
    return std::ceil(v);
}
double round_of(double v) {
    return std::round(v);
}
double trunc_of(double v) {
    return std::trunc(v);
}
double mod_of(double a, double b) {
    return std::fmod(a, b);
}
double pow_of(double a, double b) {
    return std::pow(a, b);
}

// muParser's _pi has only 13 digits and its rint rounds halves up, so both are defined anew:
// _pi and _e are the doubles nearest to pi and e.
void define_constants_and_functions(mu::Parser& parser) {
    parser.DefineConst("_pi", std::numbers::pi);
    parser.DefineConst("_e", std::numbers::e);
    parser.DefineFun("rint", rint_of);
    parser.DefineFun("floor", floor_of);
    parser.DefineFun("ceil", ceil_of);
    parser.DefineFun("round", round_of);
    parser.DefineFun("trunc", trunc_of);
    parser.DefineFun("mod", mod_of);
    parser.DefineFun("pow", pow_of);
}

// A byte of each thread's own: its address tells the threads that run at one time apart, and
// is found without a call.
thread_local const char this_thread_mark = 0;

}  // namespace

// A parser with its own variables x_1 ... x_n (the short names alias the first three). The
// variables live in a vector that is never resized, as the parser holds their addresses.
class formula_function::evaluator {
  public:
    evaluator(std::string_view text, std::int32_t n)
        : variables_(static_cast<std::size_t>(std::max(n, 0)),
                     std::numeric_limits<double>::quiet_NaN()) {
        if (std::optional<std::string> refusal = refusal_before_reading(text)) {
            throw formula_error(*std::move(refusal));
        }
        try {
            define_constants_and_functions(parser_);
            for (std::size_t i = 0; i < variables_.size(); ++i) {
                parser_.DefineVar("x_" + std::to_string(i + 1), &variables_[i]);
                if (n <= named_variable_limit) {
                    parser_.DefineVar(std::string(short_names[i]), &variables_[i]);
                }
            }
            set_formula_text(parser_, std::string(text));
            // The first evaluation compiles the formula to byte code and finds the errors
            // that only the whole formula shows.
            static_cast<void>(parser_.Eval());
        } catch (const mu::ParserError& error) {
            throw formula_error(message_of(error, text, n));
        }
        if (parser_.GetNumResults() != 1) {
            throw formula_error(
                "Cannot read the function: a comma stands outside the arguments of a function.");
        }
        if (const std::optional<std::size_t> place = assignment_in(text)) {
            throw formula_error("Cannot read the function: an assignment \"=\" at position " +
                                std::to_string(*place + 1) + " (write \"==\" to compare).");
        }
    }

    double at(std::span<const double> x) {
        set_variables(x);
        return parser_.Eval();
    }

    // values[r] is the value at (x, ys[r]) for each r in order. The variables other than the
    // second keep their values down the column.
    void column(double x, std::span<const double> ys, std::span<double> values) {
        const double first[] = {x};
        set_variables(first);
        double* const y = variables_.size() >= 2 ? &variables_[1] : nullptr;
        for (std::size_t r = 0; r < ys.size(); ++r) {
            if (y != nullptr) {
                *y = ys[r];
            }
            values[r] = parser_.Eval();
        }
    }

  private:
    // The point's components, in order; the variables it has no component for are not a number.
    void set_variables(std::span<const double> x) {
        for (std::size_t i = 0; i < variables_.size(); ++i) {
            variables_[i] = i < x.size() ? x[i] : std::numeric_limits<double>::quiet_NaN();
        }
    }

    mu::Parser parser_;
    std::vector<double> variables_;
};

std::optional<std::string> formula_problem(std::string_view text, std::int32_t n) {
    try {
        const formula_function reading(text, n);
    } catch (const formula_error& error) {
        return error.what();
    }
    return std::nullopt;
}

formula_function::formula_function(std::string_view text, std::int32_t n)
    : function(n), formula_(text), own_(std::make_unique<evaluator>(text, n)) {
    name = formula_;
}

formula_function::~formula_function() = default;

double formula_function::value(const RealVector& x) const {
    return value_at(x.components());
}

template <typename Use>
void formula_function::with_evaluator(Use use) const {
    const void* const me = &this_thread_mark;
    const void* owner = owner_.load(std::memory_order_acquire);
    if (owner == nullptr && owner_.compare_exchange_strong(owner, me, std::memory_order_acq_rel)) {
        owner = me;
    }
    if (owner == me) {
        use(*own_);
        return;
    }
    std::unique_ptr<evaluator> spare = take_spare();
    use(*spare);
    return_spare(std::move(spare));
}

double formula_function::value_at(std::span<const double> x) const {
    double result = 0.0;
    with_evaluator([&](evaluator& e) { result = e.at(x); });
    return result;
}

void formula_function::column_values(double x, std::span<const double> ys,
                                     std::span<double> values) const {
    with_evaluator([&](evaluator& e) { e.column(x, ys, values); });
}

std::unique_ptr<formula_function::evaluator> formula_function::take_spare() const {
    {
        const std::scoped_lock lock(spares_mutex_);
        if (!spares_.empty()) {
            std::unique_ptr<evaluator> spare = std::move(spares_.back());
            spares_.pop_back();
            return spare;
        }
    }
    // The formula read when this object was made, so it reads again.
    return std::make_unique<evaluator>(formula_, dimension);
}

void formula_function::return_spare(std::unique_ptr<evaluator> spare) const {
    const std::scoped_lock lock(spares_mutex_);
    spares_.push_back(std::move(spare));
}

}  // namespace lumora
