// Runs a fuzz target without libFuzzer: a fixed number of seeded random inputs of varied length,
// so the target runs the same bounded way in every build.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main() {
    constexpr int runs = 20000;
    constexpr std::size_t longest = 600;
    std::mt19937 engine(12345);
    std::uniform_int_distribution<std::size_t> length(0, longest);
    // Mostly printable bytes, with line ends, blanks and signs more frequent than chance.
    const std::vector<std::uint8_t> common = {' ', '\t', '\n', '\r', '-', '+', '.', 'e', 'E',
                                              '0', '1',  '5',  '9',  'x', 'n', 'i', 'a', 'f'};
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> input;
    for (int run = 0; run < runs; ++run) {
        input.resize(length(engine));
        for (auto& b : input) {
            const int r = byte(engine);
            b = r < 160 ? common[static_cast<std::size_t>(r) % common.size()]
                        : static_cast<std::uint8_t>(byte(engine));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return 0;
}
