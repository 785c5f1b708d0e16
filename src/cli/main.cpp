// lumora-cli: runs one optimization problem from the shell and prints its results report.
#include "cli/cli_main.h"

int main(int argc, char* argv[]) {
    return lumora::cli_main(argc, argv);
}
