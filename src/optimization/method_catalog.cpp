/*
 * Ties each method_kind to the class that carries it out and to its record in method_settings.
 * make_optimization builds the object and copies the record into it, and parameters_of goes the
 * other way, from an object back to its record. The slot and view functions list a record's fields
 * by name through one shared template, so both give the same names in the same order. Nothing is
 * stored between calls; what must agree are the switches over the kind and the chain of classes in
 * parameters_of, which a new method has to join one by one.
 */
#include "optimization/method_catalog.h"

#include <utility>

#include "optimization/bfgs_optimization.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/gradient_optimization.h"
#include "optimization/nelder_mead_optimization.h"
#include "optimization/newton_optimization.h"
#include "optimization/random_optimization.h"
#include "optimization/steepest_optimization.h"

namespace lumora {

namespace {

// The method of class Method with the given parameters.
template <typename Method, typename Parameters>
std::unique_ptr<optimization> build(method_kind kind, const Parameters& parameters,
                                    std::shared_ptr<const function> objective, const RealVector& c0,
                                    const RealVector& c1, const RealVector& start, bool maximize,
                                    random_source& source, std::shared_ptr<path_store> path) {
    auto method = std::make_unique<Method>(std::move(objective), c0, c1, start, maximize, source,
                                           std::move(path));
    // Set while the pointer still has the type Method, since each class holds a record of its own
    // type. The constructor has already run by now, so it cannot depend on these values. This is a
    // copy: later changes to the caller's settings do not reach the method.
    method->parameters = parameters;
    // gradient_optimization declares no kind() of its own, as Cauchy_optimization does, so the
    // kind is handed over here for all classes alike.
    method->set_kind(kind);
    return method;
}

// Copies the parameters of method into target when it is of class Method.
template <typename Method, typename Parameters>
bool copy_parameters(const optimization& method, Parameters& target) {
    // The pointer form of dynamic_cast gives null for another class instead of throwing, so a
    // mismatch leaves target with the values it had.
    if (const auto* concrete = dynamic_cast<const Method*>(&method)) {
        target = concrete->parameters;
        return true;
    }
    return false;
}

// The slots of one parameter record, as the JSON summary lists them; Slot is parameter_slot or
// parameter_view, Settings method_settings or const method_settings.
template <typename Slot, typename Settings>
std::vector<Slot> slots(method_kind kind, Settings& settings) {
    // auto& keeps the constness of the field: from const settings, &value is a const double*,
    // which is what parameter_view holds. The other two pointers stay null, and that is how a
    // reader of the slot learns the field's type.
    const auto real = [](std::string_view name, auto& value) {
        Slot slot;
        slot.name = name;
        slot.real = &value;
        return slot;
    };
    const auto count = [](std::string_view name, auto& value) {
        Slot slot;
        slot.name = name;
        slot.count = &value;
        return slot;
    };
    const auto flag = [](std::string_view name, auto& value) {
        Slot slot;
        slot.name = name;
        slot.flag = &value;
        return slot;
    };
    // The slots point into settings and own nothing but their place in the vector, so settings
    // must outlive them and stay where it is.
    switch (kind) {
        case method_kind::cauchy: {
            auto& p = settings.cauchy;
            return {real("gradient_tolerance", p.gradient_tolerance),
                    real("min_distance", p.min_distance),
                    count("max_iterations", p.max_iterations)};
        }
        case method_kind::random: {
            auto& p = settings.random;
            return {real("mixture", p.mixture), count("max_unsuccessful", p.max_unsuccessful),
                    real("radius", p.radius)};
        }
        case method_kind::gradient: {
            auto& p = settings.gradient;
            return {real("learning_rate", p.learning_rate), real("momentum", p.momentum),
                    flag("nesterov", p.nesterov), real("gradient_tolerance", p.gradient_tolerance),
                    count("max_iterations", p.max_iterations)};
        }
        case method_kind::steepest: {
            auto& p = settings.steepest;
            return {real("gradient_tolerance", p.gradient_tolerance),
                    real("min_distance", p.min_distance),
                    count("max_iterations", p.max_iterations)};
        }
        case method_kind::newton: {
            auto& p = settings.newton;
            return {real("gradient_tolerance", p.gradient_tolerance),
                    count("max_iterations", p.max_iterations)};
        }
        case method_kind::bfgs: {
            auto& p = settings.bfgs;
            return {real("gradient_tolerance", p.gradient_tolerance),
                    count("max_iterations", p.max_iterations)};
        }
        case method_kind::nelder_mead: {
            auto& p = settings.nelder_mead;
            return {real("x_tolerance", p.x_tolerance), real("f_tolerance", p.f_tolerance)};
        }
    }
    // Reached only by a value that matches no case; the caller then sees a method without
    // parameters.
    return {};
}

}  // namespace

std::unique_ptr<optimization> make_optimization(
    method_kind kind, const method_settings& settings, std::shared_ptr<const function> objective,
    const RealVector& first_corner, const RealVector& second_corner, const RealVector& start,
    bool maximize, random_source& source, std::shared_ptr<path_store> path) {
    const auto& c0 = first_corner;
    const auto& c1 = second_corner;
    // Every case returns, so objective and path are moved from at most once although each branch
    // names them.
    switch (kind) {
        case method_kind::cauchy:
            return build<Cauchy_optimization>(kind, settings.cauchy, std::move(objective), c0, c1,
                                              start, maximize, source, std::move(path));
        case method_kind::random:
            return build<random_optimization>(kind, settings.random, std::move(objective), c0, c1,
                                              start, maximize, source, std::move(path));
        case method_kind::gradient:
            return build<gradient_optimization>(kind, settings.gradient, std::move(objective), c0,
                                                c1, start, maximize, source, std::move(path));
        case method_kind::steepest:
            return build<steepest_optimization>(kind, settings.steepest, std::move(objective), c0,
                                                c1, start, maximize, source, std::move(path));
        case method_kind::newton:
            return build<newton_optimization>(kind, settings.newton, std::move(objective), c0, c1,
                                              start, maximize, source, std::move(path));
        case method_kind::bfgs:
            return build<bfgs_optimization>(kind, settings.bfgs, std::move(objective), c0, c1,
                                            start, maximize, source, std::move(path));
        case method_kind::nelder_mead:
            return build<nelder_mead_optimization>(kind, settings.nelder_mead, std::move(objective),
                                                   c0, c1, start, maximize, source,
                                                   std::move(path));
    }
    // A kind without a case gives null, so a caller has to test the result before using it.
    return nullptr;
}

// Tries the classes in turn until one matches. For a gradient_optimization with learning_rate
// 0.05, the first two copies return false, the third writes 0.05 into settings.gradient, and ||
// skips the rest. An object of none of these classes yields the defaults in all records.
method_settings parameters_of(const optimization& method) {
    method_settings settings;
    // One line per method class, as in make_optimization.
    (void)(copy_parameters<Cauchy_optimization>(method, settings.cauchy) ||
           copy_parameters<random_optimization>(method, settings.random) ||
           copy_parameters<gradient_optimization>(method, settings.gradient) ||
           copy_parameters<steepest_optimization>(method, settings.steepest) ||
           copy_parameters<newton_optimization>(method, settings.newton) ||
           copy_parameters<bfgs_optimization>(method, settings.bfgs) ||
           copy_parameters<nelder_mead_optimization>(method, settings.nelder_mead));
    return settings;
}

bool uses_gradient(method_kind kind) {
    // Tested by exclusion: a new kind counts as using the gradient unless it is added here. The
    // answer needs no object, unlike follows_gradient(), and should match what the class returns
    // there.
    return kind != method_kind::random && kind != method_kind::nelder_mead;
}

std::vector<parameter_slot> method_parameter_slots(method_kind kind, method_settings& settings) {
    // Writing through a slot changes the caller's settings at once, but not a method already built
    // from them, which has its own copy.
    return slots<parameter_slot>(kind, settings);
}

std::vector<parameter_view> method_parameter_views(method_kind kind,
                                                   const method_settings& settings) {
    // Settings is deduced as const method_settings here, so the same template body yields
    // read-only pointers.
    return slots<parameter_view>(kind, settings);
}

std::optional<parameter_problem> first_parameter_problem(method_kind kind,
                                                         const method_settings& settings) {
    // Only the record of kind is examined; an unsuitable value in another record goes unreported.
    // make_optimization does not run this check, so a caller who wants it has to ask before
    // building.
    switch (kind) {
        case method_kind::cauchy:
            return settings.cauchy.first_problem();
        case method_kind::random:
            return settings.random.first_problem();
        case method_kind::gradient:
            return settings.gradient.first_problem();
        case method_kind::steepest:
            return settings.steepest.first_problem();
        case method_kind::newton:
            return settings.newton.first_problem();
        case method_kind::bfgs:
            return settings.bfgs.first_problem();
        case method_kind::nelder_mead:
            return settings.nelder_mead.first_problem();
    }
    // A kind without a case has no record to examine, so no problem is reported, while
    // make_optimization answers the same kind with null.
    return std::nullopt;
}

}  // namespace lumora
