#include "cli/cli_options.h"

#include <CLI/CLI.hpp>

#include <string_view>

namespace lumora {

const char* const cli_usage =
    R"usage(lumora-cli [options]          all optional; defaults are those of a new settings record
  --first-corner TEXT         text of the first-corner field (default "-2 -2")
  --second-corner TEXT        text of the second-corner field (default "2 2")
  --initial TEXT              text of the initial-point field (default "-1 -1")
  --problem-file PATH         load the three texts as "Choose a file" does; wins over the three above
  --function N                0 "sum(x*x)", 1 "x_1*exp(-|x|^2)", 2 "x_1*exp(-|x|^2)+sin(10*|x|^2)", -1 none selected (default 0)
  --max | --min               default --max
  --method cauchy|random      default cauchy
  --gradient-tolerance X  --min-distance X  --max-iterations X     defaults 1e-7 1e-10 1e8
  --mixture X  --max-unsuccessful X  --radius X                    defaults 0.1 100 0.01
  --seed T                    seed the random source as if the clock read T seconds (an even T gives the state T+1)
  --report PATH               where the report goes (default "results.txt" in the working directory)
  --trace PATH                every element of the final approximations, one per line, coordinates separated by one blank, each printed with "%.17g"
  --restart X,Y               after the run, a double-click at client position (X, Y), handled exactly as the view handles it (a refused click changes nothing); repeatable, applied in order; the report and the trace show the final run
  --image PATH                the 500 x 500 plot (colour map with the path) as a PNG, pixel for pixel what the window shows there; only for a two-variable problem
  --help, --version
)usage";

namespace {

// An option whose text is kept as typed, to be read later by the settings' own rules.
void add_text_option(CLI::App& app, const std::string& name, std::optional<std::string>& target) {
    app.add_option_function<std::string>(name,
                                         [&target](const std::string& text) { target = text; });
}

}  // namespace

parsed_command_line parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err) {
    cli_options options;
    CLI::App app("", "lumora-cli");
    app.set_help_flag("--help");

    bool version = false;
    app.add_flag("--version", version);

    add_text_option(app, "--first-corner", options.first_corner);
    add_text_option(app, "--second-corner", options.second_corner);
    add_text_option(app, "--initial", options.initial);
    add_text_option(app, "--problem-file", options.problem_file);

    app.add_option("--function", options.function_index)->check(CLI::Range(-1, 2));

    CLI::Option* max = app.add_flag_callback("--max", [&options] { options.extremum_kind = 0; });
    CLI::Option* min = app.add_flag_callback("--min", [&options] { options.extremum_kind = 1; });
    max->excludes(min);

    std::string method = "cauchy";
    app.add_option("--method", method)->check(CLI::IsMember({"cauchy", "random"}));

    add_text_option(app, "--gradient-tolerance", options.gradient_tolerance);
    add_text_option(app, "--min-distance", options.min_distance);
    add_text_option(app, "--max-iterations", options.max_iterations);
    add_text_option(app, "--mixture", options.mixture);
    add_text_option(app, "--max-unsuccessful", options.max_unsuccessful);
    add_text_option(app, "--radius", options.radius);

    app.add_option_function<std::int64_t>("--seed",
                                          [&options](std::int64_t t) { options.seed = t; });
    app.add_option("--report", options.report_path);
    add_text_option(app, "--trace", options.trace_path);
    std::vector<std::string> restarts;
    app.add_option("--restart", restarts)->allow_extra_args(false);
    add_text_option(app, "--image", options.image_path);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli_usage;
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "lumora-cli: " << error.what() << "\n"
            << "Run 'lumora-cli --help' for the options.\n";
        return 2;
    }
    if (version) {
        out << "lumora-cli " << LUMORA_VERSION << "\n";
        return 0;
    }
    options.method_index = method == "cauchy" ? 0 : 1;
    for (const std::string& text : restarts) {
        const std::optional<client_point> click = parse_client_point(text);
        if (!click) {
            err << "lumora-cli: --restart \"" << text
                << "\" is not a client position X,Y of two whole numbers.\n";
            return 2;
        }
        options.restarts.push_back(*click);
    }
    return options;
}

}  // namespace lumora
