#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumora {

// Every method lumora runs. cauchy and random are the two of the setup dialog; the others are
// reached through Compare Methods, documents, lumora-cli and studies.
enum class method_kind { cauchy, random, gradient, steepest, newton, bfgs, nelder_mead };

inline constexpr std::array<method_kind, 7> all_method_kinds = {
    method_kind::cauchy, method_kind::random, method_kind::gradient,   method_kind::steepest,
    method_kind::newton, method_kind::bfgs,   method_kind::nelder_mead};

// The method's name on the command line, in documents and in JSON: "cauchy", "random",
// "gradient", "steepest", "newton", "bfgs", "nelder-mead".
constexpr std::string_view method_name(method_kind kind) {
    switch (kind) {
        case method_kind::cauchy:
            return "cauchy";
        case method_kind::random:
            return "random";
        case method_kind::gradient:
            return "gradient";
        case method_kind::steepest:
            return "steepest";
        case method_kind::newton:
            return "newton";
        case method_kind::bfgs:
            return "bfgs";
        case method_kind::nelder_mead:
            return "nelder-mead";
    }
    return "cauchy";
}

// The method a name stands for, or nothing for a name that is none of them.
constexpr std::optional<method_kind> method_from_name(std::string_view name) {
    for (const method_kind kind : all_method_kinds) {
        if (method_name(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace lumora
