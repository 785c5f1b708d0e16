#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/objective_functions.h"

namespace lumora {

// A formula that does not read, with the message that says why (and where) for the user.
class formula_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The longest formula read, in characters (a formula that reads is ASCII, so characters and
// bytes are one); a longer one is refused, never cut.
inline constexpr std::size_t formula_length_limit = 65536;

// Nothing when text reads as a formula of n variables, else the message a formula_function
// would throw. The variables are x_1 ... x_n and, for n up to 3, also x, y and z. Besides
// muParser's own functions and operators there are floor, ceil, round, trunc, rint (to even),
// mod (fmod) and pow; _pi and _e are the doubles nearest to pi and e. A formula longer than
// formula_length_limit, one that holds a NUL, a line break or a carriage return, and one that
// assigns ("=") are refused.
std::optional<std::string> formula_problem(std::string_view text, std::int32_t n);

// An objective typed by the user: the formula is compiled once, and each evaluation runs its
// byte code. Its name is the formula as typed. Evaluation may run on several threads at once:
// each thread evaluates with a parser of its own (a parser and its variables are not safe to
// share), taken from a small set that grows to the number of threads that ever evaluate at
// once.
class formula_function final : public function {
  public:
    // Throws formula_error when text does not read as a formula of n variables.
    formula_function(std::string_view text, std::int32_t n);
    ~formula_function() override;

    [[nodiscard]] double value(const RealVector& x) const override;
    // Components beyond the dimension are ignored; missing ones are not a number.
    [[nodiscard]] double value_at(std::span<const double> x) const override;
    void column_values(double x, std::span<const double> ys,
                       std::span<double> values) const override;
    [[nodiscard]] bool allows_concurrent_evaluation() const override { return true; }

  private:
    class evaluator;
    // Calls use(e) with an evaluator e that no other thread uses meanwhile.
    template <typename Use>
    void with_evaluator(Use use) const;
    [[nodiscard]] std::unique_ptr<evaluator> take_spare() const;
    void return_spare(std::unique_ptr<evaluator> spare) const;

    std::string formula_;
    // The evaluator of the first thread that evaluates, the common case of one thread; it
    // stays that thread's, so that thread takes it without a locked instruction.
    std::unique_ptr<evaluator> own_;
    mutable std::atomic<const void*> owner_{nullptr};
    // Evaluators for the threads that find own_ busy, each used by one thread at a time.
    mutable std::mutex spares_mutex_;
    mutable std::vector<std::unique_ptr<evaluator>> spares_;
};

}  // namespace lumora
