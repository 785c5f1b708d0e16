// lumora-cli whose every write of an output file waits first, so that tests can signal it
// while it writes.
#include <chrono>

#include "cli/atomic_output.h"
#include "cli/cli_main.h"

int main(int argc, char* argv[]) {
    lumora::pause_writes_for_testing(std::chrono::milliseconds(40));
    return lumora::cli_main(argc, argv);
}
