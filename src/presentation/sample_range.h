#pragma once

#include <cstdint>
#include <span>

namespace lumora {

// The range of a map's samples as one scan in sampling order finds it: both ends start at the
// first sample; a later sample replaces the largest only when it is greater and the smallest
// only when it is smaller. So a sample that is not a number changes neither end (and a first
// sample that is not a number stays both ends), and of equal samples, such as -0 and +0, the
// first one stays. The scan also counts the samples that are not finite.
struct sample_range {
    double largest = 0.0;
    double smallest = 0.0;
    std::uint64_t not_finite = 0;
};

// What one block of consecutive samples contributes to that scan, found without knowing the
// samples before it: the ends of a scan that starts at the block's first sample that is a
// number, and its count of samples that are not finite. A block with no sample that is a
// number contributes no ends.
struct block_range {
    bool has_number = false;
    double largest = 0.0;
    double smallest = 0.0;
    std::uint64_t not_finite = 0;
};

// Adds sample v, the next in order, to a block's range.
void include_sample(block_range& range, double v);

// Adds the samples, the next in order, to a block's range.
void include_samples(block_range& range, std::span<const double> samples);

// The range of a block of samples.
block_range scan_block(std::span<const double> samples);

// The range of the whole sequence, from its first sample and the ranges of the blocks it was
// cut into, in order: the same ends the one scan over all samples gives.
sample_range combine_blocks(double first_sample, std::span<const block_range> blocks);

}  // namespace lumora
