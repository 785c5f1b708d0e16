// lumora-cli: runs one optimization problem from the shell and prints its results report.
#include <iostream>
#include <new>
#include <variant>

#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "cli/run_cli.h"

int main(int argc, char* argv[]) {
    try {
        const lumora::parsed_command_line parsed =
            lumora::parse_command_line(argc, argv, std::cout, std::cerr);
        if (const int* status = std::get_if<int>(&parsed)) {
            return *status;
        }
        return lumora::run_cli(std::get<lumora::cli_options>(parsed), std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // Every output still pending was removed on the way here.
        std::cerr << "Out of memory.\n";
        return lumora::exit_out_of_memory;
    }
}
