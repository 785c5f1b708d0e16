#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora {

// The objective's value at one approximation of a path; step k is approximation k, the start
// point being step 0.
struct step_sample {
    std::uint64_t step = 0;
    double value = 0.0;
    friend bool operator==(const step_sample&, const step_sample&) = default;
};

// The objective's values along a path, for the convergence chart. Each approximation is
// evaluated at most once, however often the path is extended. Up to all_steps_limit
// approximations every step is kept. A longer path keeps only the steps that are multiples of
// a power of two, the stride, chosen as the smallest that leaves at most sample_limit of them,
// and its last step: evenly spaced samples that include the first and the last. The stride
// only grows as the path grows, so a path taken in piece by piece ends with exactly the
// samples of the same path taken in at once.
class step_values {
  public:
    static constexpr std::uint64_t all_steps_limit = std::uint64_t{1} << 17U;
    static constexpr std::uint64_t sample_limit = 4096;

    // Returns the objective's value at approximation k.
    using evaluator = std::function<double(std::uint64_t)>;

    // Takes in approximations [count(), count) of the path; count below count() changes
    // nothing. value_at is called once for each new step that is kept.
    void extend(std::uint64_t count, const evaluator& value_at);

    // The kept steps in increasing order, the last approximation's among them.
    [[nodiscard]] const std::vector<step_sample>& samples() const { return samples_; }
    // The number of approximations taken in: the path's last step is count() - 1.
    [[nodiscard]] std::uint64_t count() const { return count_; }
    // Whether only some of the steps are kept.
    [[nodiscard]] bool sampled() const { return stride_ > 1; }
    [[nodiscard]] std::uint64_t stride() const { return stride_; }

    // The stride for a path of count approximations.
    [[nodiscard]] static std::uint64_t stride_for(std::uint64_t count);

  private:
    // Drops the kept steps that are no multiple of the new stride.
    void widen_stride(std::uint64_t stride);

    std::vector<step_sample> samples_;
    std::uint64_t count_ = 0;
    std::uint64_t stride_ = 1;
    // Whether the last element of samples_ is the path's last step kept beside the multiples.
    bool last_is_extra_ = false;
};

}  // namespace lumora
