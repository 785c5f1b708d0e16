#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numeric/real_vector.h"
#include "problem/function_method.h"

namespace lumora {

// A global minimum of an example: its point and the function's value there.
struct known_minimum {
    RealVector point;
    double value;
};

// A classic test problem: a formula with its rectangle, a start, and its known global minima.
// Every example seeks the minimum.
struct example_problem {
    std::string name;   // one lower-case word, as --example takes it
    std::string title;  // as the Examples menu shows it
    std::string formula;
    point_texts texts;  // the corners and the initial point, as the fields show them
    std::vector<known_minimum> minima;
    // One unit of the last digit the references print of the minima's points and values.
    double printed_precision;
};

// The gallery, in the order of the menu.
const std::vector<example_problem>& example_gallery();

// The example of that name, or null.
const example_problem* find_example(std::string_view name);

// One line describing an example: its name, formula, rectangle and known minimum (or minima),
// without a line end.
std::string example_line(const example_problem& example);

// Sets up settings as OK would with the example in the dialog: its formula in the function
// box, its three texts in the fields, and "Min"; the method and its parameters stay.
void apply_example(Function_Method& settings, const example_problem& example);

}  // namespace lumora
