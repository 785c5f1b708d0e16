#include "presentation/step_values.h"

namespace lumora {

std::uint64_t step_values::stride_for(std::uint64_t count) {
    if (count <= all_steps_limit) {
        return 1;
    }
    // The multiples of stride in [0, count) number (count - 1) / stride + 1.
    std::uint64_t stride = 2;
    while ((count - 1) / stride + 1 > sample_limit) {
        stride *= 2;
    }
    return stride;
}

void step_values::widen_stride(std::uint64_t stride) {
    std::erase_if(samples_,
                  [stride](const step_sample& sample) { return sample.step % stride != 0; });
    stride_ = stride;
}

void step_values::extend(std::uint64_t count, const evaluator& value_at) {
    if (count <= count_) {
        return;
    }
    // The previous last step is no longer the path's last; kept only if it is a multiple.
    if (last_is_extra_) {
        samples_.pop_back();
        last_is_extra_ = false;
    }
    if (const std::uint64_t stride = stride_for(count); stride != stride_) {
        widen_stride(stride);
    }
    const std::uint64_t first_new = (count_ + stride_ - 1) / stride_ * stride_;
    for (std::uint64_t step = first_new; step < count; step += stride_) {
        samples_.push_back({step, value_at(step)});
        if (count - step <= stride_) {
            break;
        }
    }
    const std::uint64_t last = count - 1;
    if (last % stride_ != 0) {
        samples_.push_back({last, value_at(last)});
        last_is_extra_ = true;
    }
    count_ = count;
}

}  // namespace lumora
