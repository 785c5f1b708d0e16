#include "presentation/sample_range.h"

#include <cmath>
#include <cstddef>

namespace lumora {
namespace {

// A later sample replaces an end only when it is beyond it: one that is not a number never does,
// and of equal samples the earlier stays.
void widen(double& largest, double& smallest, double v) {
    largest = largest < v ? v : largest;
    smallest = smallest > v ? v : smallest;
}

}  // namespace

void include_sample(block_range& range, double v) {
    range.not_finite += std::isfinite(v) ? 0U : 1U;
    if (!range.has_number) {
        if (!std::isnan(v)) {
            range = block_range{true, v, v, range.not_finite};
        }
        return;
    }
    widen(range.largest, range.smallest, v);
}

void include_samples(block_range& range, std::span<const double> samples) {
    std::size_t next = 0;
    while (!range.has_number && next < samples.size()) {
        include_sample(range, samples[next]);
        ++next;
    }
    // The ends and the count in locals, so that the loop keeps them in registers.
    double largest = range.largest;
    double smallest = range.smallest;
    std::uint64_t not_finite = range.not_finite;
    for (const double v : samples.subspan(next)) {
        widen(largest, smallest, v);
        not_finite += std::isfinite(v) ? 0U : 1U;
    }
    range.largest = largest;
    range.smallest = smallest;
    range.not_finite = not_finite;
}

block_range scan_block(std::span<const double> samples) {
    block_range range;
    include_samples(range, samples);
    return range;
}

// Continuing the scan from the range so far over a block's samples reaches the same ends as
// meeting the block's own ends: the block's largest is its first sample of the greatest value,
// and that sample replaces the largest so far exactly when any sample of the block would.
sample_range combine_blocks(double first_sample, std::span<const block_range> blocks) {
    sample_range range{first_sample, first_sample};
    for (const block_range& block : blocks) {
        range.not_finite += block.not_finite;
        if (!block.has_number) {
            continue;
        }
        if (range.largest < block.largest) {
            range.largest = block.largest;
        }
        if (range.smallest > block.smallest) {
            range.smallest = block.smallest;
        }
    }
    return range;
}

}  // namespace lumora
